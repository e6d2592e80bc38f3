#include "engine/store/repair_store.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"

#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <optional>
#include <utility>

namespace {

// Rows written between two turns of the event loop (and every 100 ms besides).
constexpr int kRowsPerTurn = 64;
// Rows committed at once: a run that fails or is stopped keeps the parts before.
constexpr int kRowsPerCommit = 256;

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
        // own handle (other commands are refused meanwhile), and committed part by part:
        // the rows committed stay, however the run ends. Where another program's read
        // holds the file, a commit waits for it, and the progress window says so. Closing
        // the progress window stops the writing between two rows (or the wait), and the
        // rows written until then are kept when they can be committed.
        std::atomic<int> written{0};
        std::atomic<int> kept{0};
        std::atomic<bool> committing{false};
        const auto keep = qScopeGuard([&] { fixed = kept.load(); });
        struct NotCommitted {};
        int shown = 0;
        bool shownWaiting = false;
        bool whole = true;
        try {
            if (!missing.isEmpty())
                inTransaction([&](Transaction& tx) {
                    const NativeHandle handle(tx.database(), tx.dialect());
                    whole = whileStepping(
                        screens, kRowsPerTurn,
                        [&](WorkSteps& steps) {
                            const auto commit = [&] {
                                committing.store(true, std::memory_order_release);
                                const auto done =
                                    qScopeGuard([&] { committing.store(false, std::memory_order_release); });
                                nativeCommitAndBegin(handle);
                                kept.store(written.load());
                            };
                            for (const Missing& m : missing) {
                                if (steps.stopped())
                                    break;
                                nativeExec(handle, {obsWrite(m.estSN, m.code, weightDate, 0, {})});
                                written.fetch_add(1, std::memory_order_release);
                                steps.step();
                                if (written.load() % kRowsPerCommit == 0)
                                    commit();
                            }
                            if (kept.load() < written.load())
                                commit();
                        },
                        [&] {
                            const bool waiting =
                                committing.load(std::memory_order_acquire) && nativeWaitsForLock(handle);
                            if (waiting != shownWaiting) {
                                shownWaiting = !shownWaiting;
                                shown = shownWaiting ? shown : 0;
                                if (shownWaiting)
                                    progress->setText(QStringLiteral(
                                        "Another program is reading the database: the repair waits until it has "
                                        "finished to store the records it fixed, please wait ... (Closing this "
                                        "window stops the repair.)"));
                            }
                            const int now = written.load(std::memory_order_acquire);
                            if (!shownWaiting && now > shown) {
                                shown = now;
                                progress->setValue(missing.at(now - 1).index);
                                progress->setText(QStringLiteral("It is now fixing %1 record of total %2 records, "
                                                                 "please wait ...")
                                                      .arg(now)
                                                      .arg(total));
                            }
                            return screens.cancelRequested();
                        });
                    // Stopped in a wait: what the last part holds cannot be stored.
                    if (kept.load() < written.load())
                        throw NotCommitted{};
                });
        } catch (const NotCommitted&) {
        }
        if (!whole)
            return RepairOutcome::Cancelled;
        progress->setValue(total - 1);
        return RepairOutcome::Completed;
    });
}

SqlStatement RepairStore::productPairs() { return "SELECT DISTINCT EstSN, [Code] FROM tblProd ORDER BY EstSN, [Code]"; }
