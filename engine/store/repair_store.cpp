#include "engine/store/repair_store.h"

#include "engine/store/engine_host.h"

RepairStore::RepairOutcome RepairStore::RepairMissingPrices(const QDate& weightDate, int& fixed) const {
    fixed = 0;
    return guarded("DiagnoseAndRepairDatabase", [&] {
        const QueryResult pairs = productPairs();
        if (pairs.isEmpty())
            return RepairOutcome::Empty;
        const int total = pairs.rowCount();
        EngineHost& screens = host();
        screens.setCancel(false);
        auto progress = screens.openProgress(
            QStringLiteral("Diagnose and repair the database"),
            QStringLiteral("Diagnose and repair the database for total %1 Products and Transactions, Please wait ...")
                .arg(total));
        progress->setRange(0, total - 1);
        for (int i = 0; i < total; ++i) {
            screens.yield();
            if (screens.cancelRequested())
                return RepairOutcome::Cancelled;
            const int estSN = pairs.at(0, i).toInt();
            const QString code = pairs.at(1, i).toString();
            if (!PriceExist(estSN, code)) {
                if (!weightDate.isValid())
                    throw AppError(ErrorNumber::InvalidArgument,
                                   QStringLiteral("Type mismatch: the weight date is no date."));
                SaveObs(code, estSN, weightDate, 0);
                ++fixed;
                progress->setText(QStringLiteral("It is now fixing %1 record of total %2 records, please wait ...")
                                      .arg(fixed)
                                      .arg(total));
            }
            progress->setValue(i);
        }
        return RepairOutcome::Completed;
    });
}

QueryResult RepairStore::productPairs() const {
    return readRows("SELECT DISTINCT EstSN, [Code] FROM tblProd ORDER BY EstSN, [Code]");
}
