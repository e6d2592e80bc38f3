#include "engine/queries/variety_codes.h"

#include "engine/queries/query_support.h"
#include "engine/store/record_locks.h"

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
                         {strCode}});
    });
}

bool VarietyCodeStore::ChkVCodeInUse(const QString& KeyWord) const {
    return guardedAs(QStringLiteral("ChkVCodeInUser,ZOREngine"), [&] {
        return readValue({QStringLiteral("SELECT [Code] FROM tblProd WHERE [Code] = ?"), {KeyWord}}).isValid();
    });
}

bool VarietyCodeStore::SaveVCodeToDB(const QVariantList& strCode, const QVariantList& strDesc, const QString& strParent,
                                     const QVariantList& blnActive, const QList<RecordWrite>* checked) const {
    return guarded("SaveVCodeToDb", [&] {
        inTransaction([&](Transaction& tx) {
            RecordLocks()
                .rowsWhere(QStringLiteral("tblCountryVCode"), {QStringLiteral("vParent = ?"), {strParent}})
                .take(tx);
            if (checked)
                requireWholeListChecked(tx, *checked,
                                        {QStringLiteral("SELECT vParent, vCode FROM tblCountryVCode WHERE vParent = ?"),
                                         {strParent}},
                                        QStringLiteral("Variety code %2"));
            tx.exec({QStringLiteral("DELETE FROM tblCountryVCode WHERE vParent = ?"), {strParent}});
            for (int i = 0; i < strCode.size(); ++i)
                tx.exec({QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) "
                                        "VALUES (?, ?, ?, ?)"),
                         {strCode.at(i).toString(), strParent, strDesc.value(i), isTrueValue(blnActive.value(i))}});
        });
        return true;
    });
}
