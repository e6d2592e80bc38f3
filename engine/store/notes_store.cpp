/*
 * Reads and writes the free-text note kept in a row of tblEst, tblProd or tblPrice. GetNotes,
 * SaveNotes and noteWrite turn a note kind and its keys into one NoteRow through noteRow, which
 * also refuses bad arguments, so all three address the same row. SQL text is put together from the
 * fixed table and column names there, while serial numbers, codes, dates and notes travel as bound
 * values. SaveNotes checks or locks the row and updates it in one transaction. IsNotesExist has
 * queries of its own.
 */
#include "engine/store/notes_store.h"

#include "engine/store/cell_value.h"
#include "engine/store/record_locks.h"
#include "engine/store/standing_records.h"

namespace {

// Where a note of each kind lives: its table and column, and the row's key.
struct NoteRow {
    QString table;
    QString column;
    // Runs parallel to keyValues: the n-th value belongs to the n-th column, and where() puts its
    // placeholders in this order.
    QStringList keyColumns;
    QVariantList keyValues;
    QString label;  // the note for the user

    // For a price note this gives "EstSN = ? AND [Code] = ? AND [Date] = ?". The loop's column is
    // a key column and hides the member that names the note's column.
    QString where() const {
        QStringList parts;
        for (const QString& column : keyColumns)
            parts << column + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" AND "));
    }
};

// outletID goes into the label alone; the key is built from estSN. Kind 2 with outlet 17 and code
// A1 gives the key (17, A1) and the label "Note of A1 of outlet 17".
NoteRow noteRow(int kind, int estSN, const QString& prodCode, const QDate& date, const QString& outletID = {}) {
    const QString outlet = outletID.trimmed().isEmpty() ? QString::number(estSN) : outletID.trimmed();
    // With the kind held to 1 to 3 here, the switch's default can only be a price note.
    if (kind < NotesStore::OutletNote || kind > NotesStore::PriceNote)
        throw invalidArgumentError();
    // An outlet's note is the one kind that has no code in its key.
    if (kind != NotesStore::OutletNote && prodCode.isEmpty())
        throw invalidArgumentError();
    const QString estSNColumn = QStringLiteral("EstSN");
    const QString codeColumn = QStringLiteral("[Code]");
    switch (kind) {
    case NotesStore::OutletNote:
        return {QStringLiteral("tblEst"),
                QStringLiteral("EstNote"),
                {estSNColumn},
                {estSN},
                QStringLiteral("Note of outlet %1").arg(outlet)};
    case NotesStore::ProductNote:
        return {QStringLiteral("tblProd"),
                QStringLiteral("ProdNote"),
                {estSNColumn, codeColumn},
                {estSN, prodCode},
                QStringLiteral("Note of %1 of outlet %2").arg(prodCode, outlet)};
    default:
        // A price note without its month would address no row.
        if (!date.isValid())
            throw invalidArgumentError();
        return {QStringLiteral("tblPrice"),
                QStringLiteral("Value2_Flag"),
                {estSNColumn, codeColumn, QStringLiteral("[Date]")},
                {estSN, prodCode, date},
                QStringLiteral("Note of the price of %1 of outlet %2 on %3").arg(prodCode, outlet, dateToDay(date))};
    }
}

}  // namespace

// A row that is not stored and a Null note both give True and an empty text, so the caller cannot
// tell them apart here. iNotes is set after the read, so arguments refused by noteRow leave it as
// it was.
bool NotesStore::GetNotes(int tblCode, int EstSN, QString& iNotes, const QString& ProdCode, const QDate& iDate) const {
    return guarded("GetNotes", [&] {
        const NoteRow row = noteRow(tblCode, EstSN, ProdCode, iDate);
        const QueryResult rows = readRows(
            {QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(row.column, row.table, row.where()), row.keyValues});
        iNotes = rows.isEmpty() || rows.cell(0, 0).isNull() ? QString() : rows.cell(0, 0).toString();
        return true;
    });
}

// columns, fieldNames, read and values hold one entry each, at the same position. The key and the
// new value are made as SaveNotes makes them, so the check and the UPDATE speak of the same row.
RecordWrite NotesStore::noteWrite(int tblCode, int EstSN, const QString& iNotes, const QString& read,
                                  const QString& ProdCode, const QDate& iDate, const QString& outletID) {
    const NoteRow row = noteRow(tblCode, EstSN, ProdCode, iDate, outletID);
    RecordWrite write;
    write.label = row.label;
    write.table = row.table;
    write.keyColumns = row.keyColumns;
    write.key = row.keyValues;
    write.columns = {row.column};
    write.fieldNames = {QStringLiteral("note")};
    write.read = QVariantList{read};
    write.values = {textValue(iNotes)};
    // A product's note stands under its outlet, a price's also under its product or variety.
    if (tblCode == ProductNote)
        write.under = {standingOutlet(EstSN)};
    else if (tblCode == PriceNote)
        write.under = standingOutletAndCode(EstSN, ProdCode);
    return write;
}

// The UPDATE is built from the arguments, not from checked. A caller that passes checked must have
// made it with noteWrite from the same kind, keys and text.
bool NotesStore::SaveNotes(int tblCode, int EstSN, const QString& iNotes, const QString& ProdCode, const QDate& iDate,
                           const RecordWrite* checked) const {
    return guarded("SaveNotes", [&] {
        const NoteRow row = noteRow(tblCode, EstSN, ProdCode, iDate);
        inTransaction([&](Transaction& tx) {
            // Without a record to compare with, the row is locked and the new note replaces
            // whatever stands there.
            if (checked)
                requireUnchanged(tx, *checked);
            else
                RecordLocks().records(row.table, row.keyColumns, {row.keyValues}).take(tx);
            // SET stands before WHERE, so the note is bound first and the key values follow: for a
            // price note the text, EstSN, code and date.
            QSqlQuery rs =
                tx.exec({QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(row.table, row.column, row.where()),
                         QVariantList{textValue(iNotes)} + row.keyValues});
            // An UPDATE that finds no row is no error to the database; the count shows it. Matched
            // rows are counted, so saving an unchanged text passes.
            if (rs.numRowsAffected() < 1)
                throw AppError(ErrorNumber::NoCurrentRecord,
                               QStringLiteral("The note cannot be saved: the row it belongs to is not stored."));
        });
        return true;
    });
}

bool NotesStore::IsNotesExist(int tblCode, int intEstSN, QVector<bool>& blnNotes, const QString& /*ProdCode*/) const {
    return guardedAs(QStringLiteral("IsNotesExist"), [&] {
        if (tblCode == OutletNote)
            return !readRows({QStringLiteral("SELECT EstSN FROM tblEst WHERE EstSN = ?"), {intEstSN}}).isEmpty();
        if (tblCode != ProductNote)
            throw invalidArgumentError();
        // The flags carry no code, so callers pair them with products by position: this order must
        // stay that of the product list. The join makes an inactive outlet and one without
        // products look alike, both without rows.
        const QueryResult rows = readRows(
            {QStringLiteral("SELECT tblProd.ProdNote FROM tblEst INNER JOIN tblProd ON tblEst.EstSN = tblProd.EstSN "
                            "WHERE tblProd.EstSN = ? AND tblEst.EstStatus = 5 "
                            "ORDER BY tblProd.[Group], tblProd.[Code]"),
             {intEstSN}});
        // blnNotes keeps its former contents here, so its flags mean something only after True.
        if (rows.isEmpty())
            return false;
        blnNotes.resize(rows.rowCount());
        // Stored notes Null, "  " and "closed" give the flags False, False and True.
        for (int r = 0; r < rows.rowCount(); ++r)
            blnNotes[r] = !rows.cell(r, 0).isNull() && !rows.cell(r, 0).toString().trimmed().isEmpty();
        return true;
    });
}
