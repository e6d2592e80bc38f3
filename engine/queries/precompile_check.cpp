/*
 * Builds one SELECT over outlets, products and their weights at the date held in the setting
 * DefaultWeightDate, and reads it in three ways: at once, beside the event loop, or row by row
 * into a caller's function. preCompileDataStatement makes the statement for all three, so a change
 * to its fields or their order reaches each of them. Giving it an outlet weight date adds a
 * thirteenth field and drops the outlets without a weight row.
 */
#include "engine/queries/precompile_check.h"

#include "engine/queries/query_support.h"
#include "platform/core/settings_store.h"

std::optional<SqlStatement>
PreCompileCheckQuery::preCompileDataStatement(const std::optional<QDate>& outletWeightDate) const {
    const QString setting = SettingsStore::current().read(QStringLiteral("DefaultWeightDate"));
    if (setting.isEmpty())
        return std::nullopt;
    const QDate weightDate = readDateText(setting);
    // The check lists an outlet without a weight row as missing its weight (its weights
    // arrive Null), as the compile refuses it; the imputation of product weights passes
    // such an outlet over.
    const QString outletWeightJoin = outletWeightDate ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT JOIN");
    SqlStatement statement{
        QStringLiteral("SELECT tblEst.EstSN, tblEst.EstID, tblEstWeight.EstWeight, tblEstWeight.EstAdjWeight, "
                       "tblProd.[Code], tblProdWeight.Weight, tblProdWeight.Share, tblProd.IsProd, "
                       "tblEst.SampleGroup, tblEst.EstStatus, tblEst.EstSICcode, tblEst.EstName%1 "
                       "FROM ((tblEst INNER JOIN tblProdWeight ON tblEst.EstSN = tblProdWeight.EstSN) "
                       "%2 tblEstWeight ON tblEst.EstSN = tblEstWeight.EstSN) "
                       "INNER JOIN tblProd ON tblProd.[Code] = tblProdWeight.[Code] "
                       "AND tblProd.EstSN = tblProdWeight.EstSN "
                       "WHERE tblProdWeight.[Date] = ? AND tblEst.EstStatus = 5 "
                       "AND tblProd.Excl_imputation = FALSE "
                       "ORDER BY tblEst.EstSN, tblProd.[Code], tblEstWeight.[Date]")
            .arg(outletWeightDate ? QStringLiteral(", CASE WHEN tblEstWeight.[Date] = ? THEN 1 ELSE 0 END") : QString(),
                 outletWeightJoin),
        {}};
    // Values are bound in the order of the question marks in the text, and the CASE in the field
    // list stands ahead of the WHERE clause. With an outlet date of 1 May and a setting of 1 June
    // the list is 1 May, 1 June; swapped, the query would still run but select the wrong date.
    if (outletWeightDate)
        statement.params << *outletWeightDate;
    statement.params << weightDate;
    return statement;
}

QueryResult PreCompileCheckQuery::GetPreCompileDataCheck() const {
    return guarded("GerPreCompileDataCheck", [&] {
        const std::optional<SqlStatement> statement = preCompileDataStatement();
        if (!statement)
            return QueryResult();
        return readRows(*statement, true);
    });
}

std::optional<QueryResult>
PreCompileCheckQuery::GetPreCompileDataCheckBeside(const std::function<void()>& whileWaiting) const {
    return guarded("GerPreCompileDataCheck", [&]() -> std::optional<QueryResult> {
        const std::optional<SqlStatement> statement = preCompileDataStatement();
        // An Empty result and not a missing value, which would tell the caller that the user
        // closed the display.
        if (!statement)
            return QueryResult();
        return readRowsBeside(*statement, true, whileWaiting);
    });
}

bool PreCompileCheckQuery::eachPreCompileDataRowBeside(const QDate& weightDate,
                                                       const std::function<bool(const QSqlQuery&)>& row,
                                                       const std::function<void()>& whileWaiting) const {
    return guarded("GerPreCompileDataCheck", [&] {
        // weightDate marks rows here and does not select them: the product weights are still those
        // of the setting's date.
        const std::optional<SqlStatement> statement = preCompileDataStatement(weightDate);
        // An empty setting counts as a finished read: true, without a call of row().
        return !statement || eachRowBeside(*statement, row, whileWaiting);
    });
}
