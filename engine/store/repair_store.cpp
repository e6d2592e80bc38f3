#include "engine/store/repair_store.h"

#include "engine/store/engine_host.h"

#include <QSet>
#include <optional>
#include <utility>

RepairStore::RepairOutcome RepairStore::RepairMissingPrices(const QDate& weightDate, int& fixed) const {
    fixed = 0;
    return guarded("DiagnoseAndRepairDatabase", [&] {
        EngineHost& screens = host();
        screens.setCancel(false);
        // Every pair and every pair with a price, read at once beside the event loop: the
        // pairs are then examined in memory, and only the few without a price written.
        const std::optional<QList<QueryResult>> read =
            readRowsBeside({productPairs(), "SELECT DISTINCT EstSN, [Code] FROM tblPrice"});
        if (!read)
            return RepairOutcome::Cancelled;
        const QueryResult& pairs = read->at(0);
        if (pairs.isEmpty())
            return RepairOutcome::Empty;
        QSet<std::pair<int, QString>> priced;
        const QueryResult& prices = read->at(1);
        for (int i = 0; !prices.isEmpty() && i < prices.rowCount(); ++i)
            priced.insert({prices.cell(i, 0).toInt(), prices.cell(i, 1).toString()});
        const int total = pairs.rowCount();
        auto progress = screens.openProgress(
            QStringLiteral("Diagnose and repair the database"),
            QStringLiteral("Diagnose and repair the database for total %1 Products and Transactions, Please wait ...")
                .arg(total));
        progress->setRange(0, total - 1);
        for (int i = 0; i < total; ++i) {
            const int estSN = pairs.cell(i, 0).toInt();
            const QString code = pairs.cell(i, 1).toString();
            if (priced.contains({estSN, code}))
                continue;
            if (!weightDate.isValid())
                throw AppError(ErrorNumber::InvalidArgument,
                               QStringLiteral("Type mismatch: the weight date is no date."));
            SaveObs(code, estSN, weightDate, 0);
            ++fixed;
            progress->setValue(i);
            progress->setText(QStringLiteral("It is now fixing %1 record of total %2 records, please wait ...")
                                  .arg(fixed)
                                  .arg(total));
        }
        progress->setValue(total - 1);
        return RepairOutcome::Completed;
    });
}

SqlStatement RepairStore::productPairs() { return "SELECT DISTINCT EstSN, [Code] FROM tblProd ORDER BY EstSN, [Code]"; }
