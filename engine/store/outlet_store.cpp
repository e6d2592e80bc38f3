#include "engine/store/outlet_store.h"

#include "engine/store/cell_value.h"
#include "engine/store/outlet_record.h"

#include <QDateTime>
#include <optional>

namespace {

constexpr int kFirstOutletRow = 2;
constexpr int kDefaultStatus = 5;

// One outlet of an outlet sheet, checked and ready to write.
struct SheetOutlet {
    int sheetRow = 0;  // as the spreadsheet counts rows, from 1
    std::optional<int> estSN;
    QString id, name, areaCode, areaDesc, compilableArea;
    int status = kDefaultStatus;
};

AppError badCell(int sheetRow, const QString& what, const QVariant& cell, const QString& expected) {
    return AppError(ErrorNumber::TypeMismatch, QStringLiteral("Row %1 of the outlet sheet: the %2 \"%3\" is not %4. "
                                                              "Nothing of the sheet was saved.")
                                                   .arg(sheetRow)
                                                   .arg(what, cell.toString().trimmed(), expected));
}

// Every row to write, or a refusal naming the first bad one.
QList<SheetOutlet> readSheet(const QList<QVariantList>& inArr) {
    QList<SheetOutlet> outlets;
    for (int r = kFirstOutletRow; r < inArr.size(); ++r) {
        const QVariantList& row = inArr.at(r);
        auto cell = [&](int c) { return row.value(c); };
        SheetOutlet o;
        o.sheetRow = r + 1;
        o.id = cell(1).toString();
        o.name = cell(2).toString().trimmed();
        if (o.id.trimmed().isEmpty() || o.name.isEmpty())
            continue;
        o.areaCode = cell(3).toString().trimmed();
        o.areaDesc = cell(4).toString().trimmed();
        o.compilableArea = cell(5).toString().trimmed();
        if (!cell(0).toString().trimmed().isEmpty()) {
            // A serial number names one outlet: a fraction names none.
            o.estSN = wholeNumber(cell(0));
            if (!o.estSN)
                throw badCell(o.sheetRow, QStringLiteral("outlet SN"), cell(0), QStringLiteral("a whole number"));
        }
        // A status is read as the level of an item-weight sheet: a fraction is rounded.
        const std::optional<int> status = sheetInteger(cell(6));
        if (!status)
            throw badCell(o.sheetRow, QStringLiteral("outlet status"), cell(6),
                          QStringLiteral("a number from -32768 to 32767"));
        o.status = *status == 0 ? kDefaultStatus : *status;
        outlets << o;
    }
    return outlets;
}

// tblEst's columns are the record's plus the note; the three tables that follow an
// outlet are copied with every column but the serial number.
QString outletCopyColumns() { return (OutletRecord::columns() + QStringList{QStringLiteral("EstNote")}).join(", "); }

const QList<std::pair<QString, QString>>& basketTables() {
    static const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("tblEstWeight"), QStringLiteral("[Date], EstWeight, EstAdjWeight")},
        {QStringLiteral("tblProd"),
         QStringLiteral("[Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, Last_Updated, ProdNote")},
        {QStringLiteral("tblProdWeight"), QStringLiteral("[Code], [Date], Weight, Share")}};
    return tables;
}

}  // namespace

bool OutletStore::SaveOutlet(const QList<QVariantList>& inArr) const {
    return guarded("SaveOutlet", [&] {
        const QList<SheetOutlet> outlets = readSheet(inArr);
        const QDateTime now = QDateTime::currentDateTime();
        inTransaction([&](Transaction& tx) {
            for (const SheetOutlet& o : outlets) {
                // The sheet has no district column: the compilable area goes into both.
                QVariantList values = {textValue(o.id),
                                       textValue(o.name),
                                       textValue(o.areaCode),
                                       textValue(o.areaDesc),
                                       textValue(o.compilableArea),
                                       textValue(o.compilableArea),
                                       o.status,
                                       now};
                if (o.estSN) {
                    values << *o.estSN;
                    const QSqlQuery q =
                        tx.exec({QStringLiteral("UPDATE tblEst SET EstID = ?, EstName = ?, EstSICcode = ?, "
                                                "EstSICdesc = ?, GeographicCode = ?, Dist = ?, EstStatus = ?, "
                                                "Updated = ? WHERE EstSN = ?"),
                                 values});
                    if (q.numRowsAffected() < 1)
                        throw AppError(ErrorNumber::NoCurrentRecord,
                                       QStringLiteral("Row %1 of the outlet sheet: no outlet with the serial number %2 "
                                                      "is stored. Nothing of the sheet was saved.")
                                           .arg(o.sheetRow)
                                           .arg(*o.estSN));
                } else {
                    // Only a new outlet starts in sample group 1: an existing one keeps the
                    // group the weight imputation relies on.
                    tx.exec(
                        {QStringLiteral("INSERT INTO tblEst (EstID, EstName, EstSICcode, EstSICdesc, GeographicCode, "
                                        "Dist, EstStatus, Updated, SampleGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                         values});
                }
            }
        });
        return true;
    });
}

QList<OutletIdRow> OutletIdRow::rowsOf(const QueryResult& ids) {
    QList<OutletIdRow> rows;
    for (int r = 0; !ids.isEmpty() && r < ids.rowCount(); ++r)
        rows.append({ids.cell(r, 0), ids.cell(r, 1)});
    return rows;
}

bool OutletStore::GetEstIDCode(QueryResult& arrCode) const {
    // The outlet-ID coding derives a new ID from this order: the bytes', on both kinds.
    const QueryResult rows =
        readRows(QStringLiteral("SELECT EstID, EstName FROM tblEst ORDER BY %1").arg(dialect().byteOrder("EstID")));
    if (rows.isEmpty())
        return false;
    arrCode = rows;
    return true;
}

bool OutletStore::CheckOutletID(const QString& KeyWord) const {
    return guarded("CheckOutletID", [&] {
        return !readRows(
                    {QStringLiteral("SELECT EstID FROM tblEst WHERE LOWER(EstID) = LOWER(?)"), {textValue(KeyWord)}})
                    .isEmpty();
    });
}

bool OutletStore::DelEst(const QString& EstCode) const {
    return guarded("DelEst", [&] {
        const int estSN = requireWholeNumber(EstCode, QStringLiteral("outlet serial number"));
        QSqlQuery rs;
        DataReader({QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {estSN}}, rs);
        return true;
    });
}

bool OutletStore::CloneEst(int intEstSN) const {
    return guardedAs(QStringLiteral("CloneEst,ZOREngine"), [&] {
        inTransaction([&](Transaction& tx) {
            int newSN = 0;
            {
                QSqlQuery q = tx.exec({QStringLiteral("INSERT INTO tblEst (%1) SELECT %1 FROM tblEst WHERE EstSN = ? "
                                                      "RETURNING EstSN")
                                           .arg(outletCopyColumns()),
                                       {intEstSN}});
                if (!q.next())
                    throw outletNotStored(intEstSN);
                newSN = q.value(0).toInt();
            }
            for (const auto& [table, columns] : basketTables())
                tx.exec({QStringLiteral("INSERT INTO %1 (EstSN, %2) SELECT ?, %2 FROM %1 WHERE EstSN = ?")
                             .arg(table, columns),
                         {newSN, intEstSN}});
        });
        return true;
    });
}
