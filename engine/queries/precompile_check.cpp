#include "engine/queries/precompile_check.h"

#include "engine/queries/query_support.h"
#include "platform/core/settings_store.h"

QueryResult PreCompileCheckQuery::GetPreCompileDataCheck(bool yieldPerRow) const {
    return guarded("GerPreCompileDataCheck", [&] {
        const QString setting = SettingsStore::current().read(QStringLiteral("DefaultWeightDate"));
        if (setting.isEmpty())
            return QueryResult();
        const QDate weightDate = readDateText(setting);
        const SqlStatement statement{
            QStringLiteral("SELECT tblEst.EstSN, tblEst.EstID, tblEstWeight.EstWeight, tblEstWeight.EstAdjWeight, "
                           "tblProd.[Code], tblProdWeight.Weight, tblProdWeight.Share, tblProd.IsProd, "
                           "tblEst.SampleGroup, tblEst.EstStatus, tblEst.EstSICcode, tblEst.EstName "
                           "FROM ((tblEst INNER JOIN tblProdWeight ON tblEst.EstSN = tblProdWeight.EstSN) "
                           "INNER JOIN tblEstWeight ON tblEst.EstSN = tblEstWeight.EstSN) "
                           "INNER JOIN tblProd ON tblProd.[Code] = tblProdWeight.[Code] "
                           "AND tblProd.EstSN = tblProdWeight.EstSN "
                           "WHERE tblProdWeight.[Date] = ? AND tblEst.EstStatus = 5 "
                           "AND tblProd.Excl_imputation = FALSE "
                           "ORDER BY tblEst.EstSN, tblProd.[Code], tblEstWeight.[Date]"),
            {weightDate}};
        return yieldPerRow ? readRowsYielding(statement, true) : readRows(statement, true);
    });
}
