/*
 * Reads and replaces the list of variety codes stored under one product code. A save takes its
 * locks, compares the list with what the caller read, checks the new codes and the ones being
 * dropped, and then deletes and reinserts the list, all in one transaction. The checks refuse by
 * throwing, so they must stay ahead of the DELETE. Codes are trimmed before they are compared or
 * stored.
 */
#include "engine/queries/variety_codes.h"

#include "engine/queries/query_support.h"
#include "engine/store/record_locks.h"

// The fields are taken by position, so the result must have vCode, vDesc and IsActive in the order
// GetVCodeFromDB selects them. An empty result gives an empty list.
QList<VarietyCode> VarietyCode::rowsOf(const QueryResult& rows) {
    QList<VarietyCode> codes;
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        codes.append({rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2)});
    return codes;
}

QueryResult VarietyCodeStore::GetVCodeFromDB(const QString& strCode) const {
    return guarded("GetVCodeFromDB", [&] {
        return readRows({QStringLiteral("SELECT vCode, vDesc, IsActive FROM tblCountryVCode WHERE vParent = ? "
                                        "ORDER BY vCode"),
                         {strCode.trimmed()}});
    });
}

namespace {

// Shared by ChkVCodeInUse and requireUsedCodesKept, so that both mean the same by a code in use;
// what counts is whether a row comes back, not its content.
const QString CodeInUse = QStringLiteral("SELECT [Code] FROM tblProd WHERE [Code] = ?");

}  // namespace

bool VarietyCodeStore::ChkVCodeInUse(const QString& KeyWord) const {
    return guardedAs(QStringLiteral("ChkVCodeInUser,ZOREngine"), [&] {
        return readValue({CodeInUse, {KeyWord.trimmed()}}).isValid();
    });
}

// With A01 and A02 stored and A01 and A03 in the new list, A02 counts as dropped and is looked up
// in tblProd. A rename is therefore treated as a removal, and so is a change of case, since the
// comparison is case-sensitive.
void VarietyCodeStore::requireUsedCodesKept(Transaction& tx, const QVariantList& codes, const QString& parent) {
    QStringList kept;
    for (const QVariant& listed : codes)
        kept << listed.toString().trimmed();
    QStringList dropped;
    QSqlQuery stored = tx.exec({QStringLiteral("SELECT vCode FROM tblCountryVCode WHERE vParent = ?"), {parent}});
    while (stored.next())
        if (!kept.contains(stored.value(0).toString().trimmed()))
            dropped << stored.value(0).toString();
    // The code is looked up as it is stored, with any blanks, although it was trimmed for the
    // comparison above.
    for (const QString& code : dropped)
        if (tx.exec({CodeInUse, {code}}).next())
            throw AppError(ErrorNumber::Refused, VarietyCodeInUse);
}

// With no codes the loop does not run, so removing a whole list passes even under an empty parent.
void VarietyCodeStore::requireCodesOfParent(Transaction& tx, const QVariantList& codes, const QString& parent) {
    for (const QVariant& listed : codes) {
        const QString code = listed.toString().trimmed();
        // Every code would begin with an empty parent code, and no product stands under it.
        if (parent.trimmed().isEmpty())
            throw AppError(ErrorNumber::Refused,
                           QStringLiteral("The variety code %1 has no parent code: enter or choose the product code "
                                          "it stands under first. Nothing has been saved.")
                               .arg(code));
        // TRIM also finds codes stored with blanks around them. The IS NULL test is needed because
        // NULL <> ? is not true in SQL, and a row without a parent would otherwise be missed.
        QSqlQuery other = tx.exec({QStringLiteral("SELECT vParent FROM tblCountryVCode WHERE TRIM(vCode) = ? AND "
                                                  "(vParent IS NULL OR vParent <> ?)"),
                                   {code, parent}});
        if (other.next())
            throw AppError(ErrorNumber::Refused,
                           QStringLiteral("The variety code %1 is stored under the parent code %2 already, and a "
                                          "code stands under one parent. Nothing has been saved.")
                               .arg(code, other.value(0).toString()));
        // A code equal to its parent passes. An empty code is refused here, as the parent is known
        // not to be empty by now.
        if (!code.startsWith(parent.trimmed()))
            throw AppError(ErrorNumber::Refused,
                           QStringLiteral("The variety code %1 does not begin with its parent code %2. Nothing has "
                                          "been saved.")
                               .arg(code, parent));
    }
}

bool VarietyCodeStore::SaveVCodeToDB(const QVariantList& strCode, const QVariantList& strDesc,
                                     const QString& typedParent, const QVariantList& blnActive,
                                     const QList<RecordWrite>* checked) const {
    // Codes as typed, stored without the blanks around them.
    const QString strParent = typedParent.trimmed();
    QVariantList codes;
    for (const QVariant& code : strCode)
        codes << code.toString().trimmed();
    return guarded("SaveVCodeToDb", [&] {
        inTransaction([&](Transaction& tx) {
            // The locks come first, so that the checks below read the parent's rows under them.
            RecordLocks()
                .rowsWhere(QStringLiteral("tblCountryVCode"), {QStringLiteral("vParent = ?"), {strParent}})
                .take(tx);
            // Without checked, the list is replaced with no test for changes made since the caller
            // read it.
            if (checked)
                requireWholeListChecked(tx, *checked,
                                        {QStringLiteral("SELECT vParent, vCode FROM tblCountryVCode WHERE vParent = ?"),
                                         {strParent}},
                                        QStringLiteral("Variety code %2"));
            requireCodesOfParent(tx, codes, strParent);
            // This compares against the stored rows, so after the DELETE it would find nothing to
            // refuse.
            requireUsedCodesKept(tx, codes, strParent);
            tx.exec({QStringLiteral("DELETE FROM tblCountryVCode WHERE vParent = ?"), {strParent}});
            // The codes decide how many rows are written. Where a shorter array has no element i,
            // value(i) gives an invalid QVariant: the description is then bound as Null and the
            // flag is stored False.
            for (int i = 0; i < codes.size(); ++i)
                tx.exec({QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) "
                                        "VALUES (?, ?, ?, ?)"),
                         {codes.at(i), strParent, strDesc.value(i), isTrueValue(blnActive.value(i))}});
        });
        return true;
    });
}
