/*
 * Writes the outlet register: saves a worksheet of outlets, deletes an outlet and clones one, and
 * answers two lookups on outlet IDs. Each write runs in one transaction that takes its record
 * locks before the first change, so an exception thrown inside leaves nothing half done. The
 * worksheet save parses all rows first, then locks, compares with what was read, and only then
 * updates or inserts. The clone stores the outlet first, because the rows copied after it need the
 * new serial number.
 */
#include "engine/store/outlet_store.h"

#include "engine/store/cell_value.h"
#include "engine/store/outlet_record.h"
#include "engine/store/outlet_sheet.h"
#include "engine/store/record_locks.h"

#include <QDateTime>
#include <QSet>
#include <optional>

namespace {

// tblEst's columns are the record's plus the note; the three tables that follow an
// outlet are copied with every column but the serial number.
QString outletCopyColumns() { return (OutletRecord::columns() + QStringList{QStringLiteral("EstNote")}).join(", "); }

// Each column list serves as both the target and the source of CloneEst's INSERT, so a column
// added to one of these tables is missing from clones until it is named here.
const QList<std::pair<QString, QString>>& basketTables() {
    static const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("tblEstWeight"), QStringLiteral("[Date], EstWeight, EstAdjWeight")},
        {QStringLiteral("tblProd"),
         QStringLiteral("[Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, Last_Updated, ProdNote")},
        {QStringLiteral("tblProdWeight"), QStringLiteral("[Code], [Date], Weight, Share")}};
    return tables;
}

}  // namespace

bool OutletStore::SaveOutlet(const QList<QVariantList>& inArr, const QList<RecordWrite>* checked,
                             QHash<int, int>* added) const {
    return guarded("SaveOutlet", [&] {
        // Parsing comes before the transaction, so a bad row ends the save before anything is
        // locked or written.
        const QList<SheetOutlet> outlets = SheetOutlet::rowsOf(inArr);
        // Taken once, so all outlets of one save carry the same Updated time.
        const QDateTime now = QDateTime::currentDateTime();
        QHash<int, int> newSerials;
        inTransaction([&](Transaction& tx) {
            // Emptied at the start of the block, so that no serial number of an earlier run is
            // left over if the block is run again.
            newSerials.clear();
            // A sheet the program wrote: of its stored outlets, those checked alone, the
            // ones its user changed; each outlet written is locked before the first write.
            QSet<int> written;
            // A null checked and an empty list differ: with null every stored outlet of the sheet
            // is updated, with an empty list none is and only new outlets are inserted.
            for (const RecordWrite& write : checked ? *checked : QList<RecordWrite>{})
                written.insert(write.key.value(0).toInt());
            QList<QVariantList> stored;
            for (const SheetOutlet& o : outlets)
                if (o.estSN && (!checked || written.contains(*o.estSN)))
                    stored.append({*o.estSN});
            RecordLocks locks;
            locks.records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), stored);
            for (const RecordWrite& write : checked ? *checked : QList<RecordWrite>{})
                locks.records(write.table, write.keyColumns, {write.key});
            locks.take(tx);
            // The comparison follows the locks, so a record found unchanged cannot be altered by
            // another holder of these locks before it is written.
            if (checked)
                requireUnchangedLocked(tx, *checked);
            for (const SheetOutlet& o : outlets) {
                if (checked && o.estSN && !written.contains(*o.estSN))
                    continue;
                QVariantList values = o.values();
                // The seven sheet values are followed by the time, which fits the eight parameters
                // of the INSERT; the UPDATE gets the serial number as a ninth for its WHERE
                // clause.
                values << now;
                if (o.estSN) {
                    values << *o.estSN;
                    const QSqlQuery q =
                        tx.exec({QStringLiteral("UPDATE tblEst SET EstID = ?, EstName = ?, EstSICcode = ?, "
                                                "EstSICdesc = ?, GeographicCode = ?, Dist = ?, EstStatus = ?, "
                                                "Updated = ? WHERE EstSN = ?"),
                                 values});
                    // An UPDATE that matches no row is no SQL error, so the count is tested here.
                    // Throwing inside the transaction also gives up the rows already written.
                    if (q.numRowsAffected() < 1)
                        throw AppError(ErrorNumber::NoCurrentRecord,
                                       QStringLiteral("Row %1 of the outlet sheet: no outlet with the serial number %2 "
                                                      "is stored. Nothing of the sheet was saved.")
                                           .arg(o.sheetRow)
                                           .arg(*o.estSN));
                } else {
                    // Only a new outlet starts in sample group 1: an existing one keeps the
                    // group the weight imputation relies on.
                    QSqlQuery q = tx.exec(
                        {QStringLiteral("INSERT INTO tblEst (EstID, EstName, EstSICcode, EstSICdesc, GeographicCode, "
                                        "Dist, EstStatus, Updated, SampleGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1) "
                                        "RETURNING EstSN"),
                         values});
                    // Filed under the sheet row, because a new outlet has no serial number in the
                    // sheet by which the caller could find it.
                    if (q.next())
                        newSerials.insert(o.sheetRow, q.value(0).toInt());
                }
            }
        });
        // Handed over only after the transaction has ended without an exception, so a failed save
        // leaves the caller's map as it was.
        if (added)
            *added = newSerials;
        return true;
    });
}

// Reads the cells by position, 0 the ID and 1 the name, as GetEstIDCode selects them. That list
// has no spare row, so the loop runs to the last one.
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

// Compares the whole ID with "=", so a "%" or "_" in it is an ordinary character here, unlike in
// the searches that use LIKE.
bool OutletStore::CheckOutletID(const QString& KeyWord) const {
    return guarded("CheckOutletID", [&] {
        return !readRows(
                    {QStringLiteral("SELECT EstID FROM tblEst WHERE LOWER(EstID) = LOWER(?)"), {textValue(KeyWord)}})
                    .isEmpty();
    });
}

bool OutletStore::DelEst(const QString& EstCode) const {
    return guarded("DelEst", [&] {
        // Converted before the transaction opens, so text that is no serial number is refused
        // without a lock being taken.
        const int estSN = requireWholeNumber(EstCode, QStringLiteral("outlet serial number"));
        inTransaction([&](Transaction& tx) {
            RecordLocks()
                .records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), {{estSN}})
                .take(tx);
            tx.exec({QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {estSN}});
        });
        return true;
    });
}

bool OutletStore::CloneEst(int intEstSN) const {
    return guardedAs(QStringLiteral("CloneEst,ZOREngine"), [&] {
        inTransaction([&](Transaction& tx) {
            // The outlet copied stays as it is until the copy is stored.
            RecordLocks()
                .records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), {{intEstSN}})
                .take(tx);
            int newSN = 0;
            {
                // The copy is made inside the database, and RETURNING hands back its serial
                // number. The surrounding braces end the query object before the next statements
                // run on the same transaction.
                QSqlQuery q = tx.exec({QStringLiteral("INSERT INTO tblEst (%1) SELECT %1 FROM tblEst WHERE EstSN = ? "
                                                      "RETURNING EstSN")
                                           .arg(outletCopyColumns()),
                                       {intEstSN}});
                // No row returned means the SELECT found no outlet to copy. The exception leaves
                // the block before any of the three tables is touched.
                if (!q.next())
                    throw outletNotStored(intEstSN);
                newSN = q.value(0).toInt();
            }
            // The new serial number is bound first and the old one last: cloning 12 into 40
            // selects the rows of 12 and stores them with 40 as EstSN. A table without rows for
            // the outlet adds nothing.
            for (const auto& [table, columns] : basketTables())
                tx.exec({QStringLiteral("INSERT INTO %1 (EstSN, %2) SELECT ?, %2 FROM %1 WHERE EstSN = ?")
                             .arg(table, columns),
                         {newSN, intEstSN}});
        });
        return true;
    });
}
