#include "engine/store/reference_lists.h"

#include "platform/core/app_error.h"

#include <QSet>
#include <QSqlQuery>

QList<AreaRow> AreaRow::rowsOf(const QueryResult& areas) {
    QList<AreaRow> rows;
    for (int r = 0; !areas.isEmpty() && r < areas.rowCount(); ++r)
        rows.append({areas.cell(r, 0), areas.cell(r, 1)});
    return rows;
}

QueryResult AreaRow::resultOf(const QList<AreaRow>& areas) {
    if (areas.isEmpty())
        return {};
    QueryResult list({QStringLiteral("AreaCode"), QStringLiteral("AreaDesc")}, int(areas.size()));
    for (int r = 0; r < areas.size(); ++r) {
        list.cell(r, 0) = areas[r].AreaCode;
        list.cell(r, 1) = areas[r].AreaDesc;
    }
    return list;
}

QList<CountryRow> CountryRow::rowsOf(const QueryResult& countries) {
    QList<CountryRow> rows;
    for (int r = 0; !countries.isEmpty() && r < countries.rowCount(); ++r)
        rows.append({countries.cell(r, 0), countries.cell(r, 1)});
    return rows;
}

QueryResult ReferenceLists::GetArea() const {
    return guardedAs(QStringLiteral("GetArea, Entity"),
                     [&] { return readRows("SELECT AreaCode, AreaDesc FROM tblArea ORDER BY ID"); });
}

namespace {

// Every record of the list unchanged since it was read, and no area stored under a name
// the save did not check: the save removes every row it does not write.
void requireWholeListChecked(Transaction& tx, const QList<RecordWrite>& checked) {
    QSet<QString> names;
    for (const RecordWrite& write : checked) {
        requireUnchanged(tx, write);
        names.insert(write.key.value(0).toString());
    }
    QSqlQuery stored = tx.exec("SELECT AreaCode FROM tblArea");
    while (stored.next())
        if (const QString name = stored.value(0).toString(); !names.contains(name))
            refuseAsChangedSinceRead(QStringLiteral("Area %1: added since it was read").arg(name));
}

}  // namespace

bool ReferenceLists::SaveAreaData(const QueryResult& arrIn, const QList<RecordWrite>* checked) const {
    return guardedAs(QStringLiteral("SaveAreaData"), [&] {
        if (!arrIn.isEmpty() && arrIn.fieldCount() < 2)
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("An area list has two fields: code and description."));
        inTransaction([&](Transaction& tx) {
            if (checked)
                requireWholeListChecked(tx, *checked);
            tx.exec("DELETE FROM tblArea");
            for (int r = 0; !arrIn.isEmpty() && r < arrIn.rowCount(); ++r)
                tx.exec({QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)"),
                         {arrIn.cell(r, 0), arrIn.cell(r, 1)}});
        });
        return true;
    });
}

QueryResult ReferenceLists::GetCountryName() const {
    if (context().connString.isEmpty())
        return {};
    try {
        return readRows("SELECT cty_code, display_name FROM tblCountry ORDER BY display_name");
    } catch (const AppError&) {
        return {};
    }
}

bool ReferenceLists::AddEstNew() const { return !GetCountryName().isEmpty(); }
