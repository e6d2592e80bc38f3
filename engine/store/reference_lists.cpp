/*
 * Reads the area and country lists from tblArea and tblCountry and rewrites the area list as a
 * whole. The row structs convert between a QueryResult and a typed list by column position, so the
 * column order of each SELECT has to match the field order of its struct.
 */
#include "engine/store/reference_lists.h"

#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"

QList<AreaRow> AreaRow::rowsOf(const QueryResult& areas) {
    QList<AreaRow> rows;
    for (int r = 0; !areas.isEmpty() && r < areas.rowCount(); ++r)
        rows.append({areas.cell(r, 0), areas.cell(r, 1)});
    return rows;
}

QueryResult AreaRow::resultOf(const QList<AreaRow>& areas) {
    // No areas gives a QueryResult without fields, which SaveAreaData accepts as a list that
    // clears the table.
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

bool ReferenceLists::SaveAreaData(const QueryResult& arrIn, const QList<RecordWrite>* checked) const {
    return guardedAs(QStringLiteral("SaveAreaData"), [&] {
        // Checked before the transaction opens, so a list with one field fails while the stored
        // areas are still untouched.
        if (!arrIn.isEmpty() && arrIn.fieldCount() < 2)
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("An area list has two fields: code and description."));
        inTransaction([&](Transaction& tx) {
            // The save removes every row it does not write.
            RecordLocks().rowsWhere(QStringLiteral("tblArea")).take(tx);
            // Runs between the lock and the delete: earlier, another save could still change the
            // list after the check; later, the stored rows to compare with would be gone.
            if (checked)
                requireWholeListChecked(tx, *checked, {"SELECT AreaCode FROM tblArea"}, QStringLiteral("Area %1"));
            tx.exec("DELETE FROM tblArea");
            // Rows go in without an ID, in the order of arrIn, and GetArea reads them back by ID.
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
