#include "engine/store/repair_store.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"

#include <QSet>
#include <atomic>
#include <optional>
#include <utility>

namespace {

// Rows written between two turns of the event loop (and every 100 ms besides).
constexpr int kRowsPerTurn = 64;

}  // namespace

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
        struct Missing {
            int index;  // in the pairs' order
            int estSN;
            QString code;
        };
        QList<Missing> missing;
        for (int i = 0; i < total; ++i) {
            const int estSN = pairs.cell(i, 0).toInt();
            const QString code = pairs.cell(i, 1).toString();
            if (!priced.contains({estSN, code}))
                missing.append({i, estSN, code});
        }
        auto progress = screens.openProgress(
            QStringLiteral("Diagnose and repair the database"),
            QStringLiteral("Diagnose and repair the database for total %1 Products and Transactions, Please wait ...")
                .arg(total));
        progress->setRange(0, total - 1);
        if (!missing.isEmpty() && !weightDate.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Type mismatch: the weight date is no date."));

        // The placeholders are written beside the event loop on the working connection's
        // own handle, in one transaction (other commands are refused meanwhile). Closing
        // the progress window stops the writing between two rows, and the rows written
        // until then are kept.
        std::atomic<int> written{0};
        int shown = 0;
        bool whole = true;
        if (!missing.isEmpty())
            inTransaction([&](Transaction& tx) {
                const NativeHandle handle(tx.database(), tx.dialect());
                whole = whileStepping(
                    screens, kRowsPerTurn,
                    [&](WorkSteps& steps) {
                        for (const Missing& m : missing) {
                            if (steps.stopped())
                                return;
                            nativeExec(handle, {obsWrite(m.estSN, m.code, weightDate, 0, {})});
                            written.fetch_add(1, std::memory_order_release);
                            steps.step();
                        }
                    },
                    [&] {
                        const int now = written.load(std::memory_order_acquire);
                        if (now > shown) {
                            shown = now;
                            progress->setValue(missing.at(now - 1).index);
                            progress->setText(QStringLiteral("It is now fixing %1 record of total %2 records, please "
                                                             "wait ...")
                                                  .arg(now)
                                                  .arg(total));
                        }
                        return screens.cancelRequested();
                    });
            });
        fixed = written;
        if (!whole)
            return RepairOutcome::Cancelled;
        progress->setValue(total - 1);
        return RepairOutcome::Completed;
    });
}

SqlStatement RepairStore::productPairs() { return "SELECT DISTINCT EstSN, [Code] FROM tblProd ORDER BY EstSN, [Code]"; }
