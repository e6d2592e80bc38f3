#include "engine/store/price_archive.h"

#include "engine/store/dedicated_connection.h"

#include <QFileInfo>
#include <QStringList>

// Deletes the rows of table whose column holds none of the dates, in the file at path.
// False on any error, the file being left as the failing statement left it.
bool PriceArchive::deleteOutside(const QString& path, const char* table, const char* column,
                                 const QList<QDate>& keep) const {
    if (keep.isEmpty())
        return false;
    try {
        if (isWorkingFile(path))
            return false;
        QVariantList params;
        QStringList marks;
        for (const QDate& date : keep) {
            if (!date.isValid())
                return false;
            params << date;
            marks << QStringLiteral("?");
        }
        DedicatedConnection archive(DedicatedConnection::file(path), nullptr);
        const QString text = QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%3)")
                                 .arg(QLatin1String(table), QLatin1String(column), marks.join(QStringLiteral(", ")));
        execStatement(archive.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), {text, params});
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool PriceArchive::isWorkingFile(const QString& path) const {
    const DatabaseTarget working = DatabaseTarget::fromConnectionString(context().connString);
    if (working.kind != DatabaseTarget::Kind::File)
        return false;
    const QString archive = QFileInfo(path).canonicalFilePath();
    return !archive.isEmpty() && archive == QFileInfo(working.file).canonicalFilePath();
}

bool PriceArchive::DelPrice(const QString& DBName, const QDate& iDate1, const QDate& iDate2,
                            const QDate& iDate3) const {
    return deleteOutside(DBName, "tblPrice", "[Date]", {iDate1, iDate2, iDate3});
}

bool PriceArchive::DelIndex(const QString& DBName, const QList<QDate>& keepMonths) const {
    return deleteOutside(DBName, "tblReport", "Curr_Date", keepMonths);
}
