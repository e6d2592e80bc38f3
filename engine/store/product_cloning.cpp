#include "engine/store/product_cloning.h"

#include "engine/store/record_locks.h"

namespace {

bool endsInDigit(const QString& code) { return !code.isEmpty() && code.back().isDigit(); }

// Copies of each table's rows of the outlet and code under the new code (first
// parameter), in this order. Weights start at zero.
const char* const kCopies[] = {
    "INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, Last_Updated, "
    "ProdNote) SELECT EstSN, ?, ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, Last_Updated, ProdNote "
    "FROM tblProd WHERE EstSN = ? AND [Code] = ?",
    "INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) SELECT EstSN, ?, [Date], 0, 0 "
    "FROM tblProdWeight WHERE EstSN = ? AND [Code] = ?",
    "INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], [Description], Report_Date, "
    "Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, STPR, DIZ, UpdateWeight, STPR_Flag, "
    "UpdateWeight_Flag, PPI_Flag) SELECT EstSN, CompileMethod, ImputeFormula, ISIC, Digit, ?, [Description], "
    "Report_Date, Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, STPR, DIZ, UpdateWeight, STPR_Flag, "
    "UpdateWeight_Flag, PPI_Flag FROM tblReport WHERE EstSN = ? AND [Code] = ?",
    "INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Value2_Flag, Updated) "
    "SELECT EstSN, ?, [Date], Value1, Value1_Flag, Value2_Flag, Updated FROM tblPrice WHERE EstSN = ? AND [Code] = ?",
};

// The variety-code entry has no outlet: a code already entered (by another outlet's
// variety of the same code) keeps its one entry.
const char* const kCopyVCode =
    "INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) SELECT ?, vParent, vDesc, IsActive "
    "FROM tblCountryVCode WHERE vCode = ? AND NOT EXISTS (SELECT 1 FROM tblCountryVCode WHERE vCode = ?)";

}  // namespace

int ProductCloning::GetLastDigit(int intEstSN, const QString& iCode) const {
    qsizetype k = 0;
    while (k < iCode.size() &&
           (iCode.at(k).isDigit() || iCode.at(k) == QLatin1Char('.') || iCode.at(k) == QLatin1Char('_')))
        ++k;
    // k counts the characters before the first letter; the prefix reaches one past it.
    const QString prefix = iCode.left(endsInDigit(iCode) ? k + 1 : k + 2);
    const QueryResult codes = readRows(
        {"SELECT [Code] FROM tblProd WHERE EstSN = ? AND [Code] LIKE ?", {intEstSN, prefix + QLatin1Char('%')}});
    int clones = 0;
    for (int r = 0; r < codes.rowCount(); ++r)
        clones += endsInDigit(codes.cell(r, 0).toString()) ? 1 : 0;
    return clones + 1;
}

QString ProductCloning::cloneCode(const QString& code, int n) {
    const QString stem = n >= 2 && endsInDigit(code) ? code.left(code.size() - 1) : code;
    return stem + QString::number(n);
}

QString ProductCloning::freeCloneCode(int intEstSN, const QString& iCode) const {
    // Past a number whose code the outlet holds: a clone kept, or the rows a variety
    // deleted left under it (a clone's own gathered since), which a copy would mix with.
    const QStringList tables = codeTables();
    for (int n = GetLastDigit(intEstSN, iCode);; ++n)
        if (const QString code = cloneCode(iCode, n); tableHoldingCode(intEstSN, code, tables).isEmpty())
            return code;
}

bool ProductCloning::CloneTrans(int intEstSN, const QString& iCode) const {
    const QString code = iCode.trimmed();
    return guarded("CloneTrans", [&] {
        inTransaction([&](Transaction& tx) {
            // The outlet and the variety copied stay as they are until the copy is stored.
            RecordLocks locks;
            locks.records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), {{intEstSN}});
            addCodeLocks(locks, intEstSN, {code});
            locks.take(tx);
            if (!readValue({"SELECT 1 FROM tblEst WHERE EstSN = ?", {intEstSN}}).isValid())
                throw AppError(ErrorNumber::Refused,
                               QStringLiteral("The outlet %1 is not stored; nothing was cloned.").arg(intEstSN));
            if (!ProdExist(intEstSN, code))
                throw AppError(
                    ErrorNumber::Refused,
                    QStringLiteral("The variety %1 is not stored for this outlet; nothing was cloned.").arg(code));
            const QString newCode = freeCloneCode(intEstSN, code);
            for (const char* copy : kCopies)
                tx.exec({copy, {newCode, intEstSN, code}});
            const bool entryMade = tx.exec({kCopyVCode, {newCode, code, newCode}}).numRowsAffected() > 0;
            if (keepsClones())
                CloneRecord::recordCopy(tx, intEstSN, code, newCode, entryMade);
        });
        return true;
    });
}
