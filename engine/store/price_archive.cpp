/*
 * Thins another SQLite file down to the rows whose date is on a list, with one DELETE run over a
 * connection of its own. KeepPriceDates and KeepIndexMonths pick the table and its date column and
 * raise errors; DelPrice and DelIndex call them and turn an AppError into False. The list and the
 * path are checked before the connection is made, so a refused call deletes nothing.
 */
#include "engine/store/price_archive.h"

#include "engine/store/dedicated_connection.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The archive's answer: False on any error, the file being left as the failing statement left it.
template <class F>
bool succeeded(F&& work) {
    try {
        work();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

}  // namespace

// Deletes the rows of table whose column holds none of the dates, in the file at path.
void PriceArchive::deleteOutside(const QString& path, const char* table, const char* column,
                                 const QList<QDate>& keep) const {
    // SQLite accepts an empty "NOT IN ()" and finds it true for each row, so without this test an
    // empty list would clear the table.
    if (keep.isEmpty())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("No month to keep was given."));
    if (isWorkingFile(path))
        throw AppError(ErrorNumber::Refused,
                       QStringLiteral("The working database cannot be thinned out as an archive copy."));
    QVariantList params;
    // One mark per date, in step with params: three dates give "NOT IN (?, ?, ?)".
    QStringList marks;
    for (const QDate& date : keep) {
        if (!date.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Type mismatch: a month to keep is no date."));
        params << date;
        marks << QStringLiteral("?");
    }
    DedicatedConnection archive(DedicatedConnection::file(path), nullptr, &host());
    const QString text = QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%3)")
                             .arg(QLatin1String(table), QLatin1String(column), marks.join(QStringLiteral(", ")));
    execStatement(archive.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), {text, params}, &host());
}

// No configured working database (the archive's own engine) leaves nothing to protect.
bool PriceArchive::isWorkingFile(const QString& path) const {
    const QString working = context().workingFile();
    if (working.isEmpty())
        return false;
    // The canonical path resolves links and relative parts, so two spellings of one file compare
    // equal. It is empty for a file that does not exist, which then counts as not the working one.
    const QString archive = QFileInfo(path).canonicalFilePath();
    return !archive.isEmpty() && archive == QFileInfo(working).canonicalFilePath();
}

void PriceArchive::KeepPriceDates(const QString& DBName, const QList<QDate>& keepDates) const {
    guarded("DelPrice", [&] { deleteOutside(DBName, "tblPrice", "[Date]", keepDates); });
}

void PriceArchive::KeepIndexMonths(const QString& DBName, const QList<QDate>& keepMonths) const {
    guarded("DelIndex", [&] { deleteOutside(DBName, "tblReport", "Curr_Date", keepMonths); });
}

bool PriceArchive::DelPrice(const QString& DBName, const QDate& iDate1, const QDate& iDate2,
                            const QDate& iDate3) const {
    return succeeded([&] { KeepPriceDates(DBName, {iDate1, iDate2, iDate3}); });
}

bool PriceArchive::DelIndex(const QString& DBName, const QList<QDate>& keepMonths) const {
    return succeeded([&] { KeepIndexMonths(DBName, keepMonths); });
}
