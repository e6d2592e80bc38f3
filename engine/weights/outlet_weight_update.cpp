/*
 * Saves a list of outlet weights at one date in up to two attempts. The first queues every row in
 * a writer and flushes them together; only if that fails, for a cause that may lie in a single
 * row, does the second write row by row until one fails. Both attempts lock and compare the
 * records inside their own transaction before writing, and a false result from the callback undoes
 * that attempt.
 */
#include "engine/weights/outlet_weight_update.h"

#include "engine/store/engine_host.h"
#include "engine/store/record_locks.h"
#include "engine/weights/weight_writer.h"
#include "platform/core/app_error.h"

OutletWeightUpdates::Outcome OutletWeightUpdates::UpdateEstWeights(const OutletWeightUpdate& update,
                                                                   const std::function<void(int)>& done) const {
    Outcome outcome;
    // Every outlet's weight row locked before the first write, in one order.
    const auto lockAndCheck = [&] {
        inTransaction([&](Transaction& tx) {
            QList<QVariantList> outlets;
            for (const OutletWeightUpdate::Row& row : update.rows)
                outlets.append({row.estSN});
            RecordLocks locks = outletWeightLocks(outlets);
            for (const RecordWrite& write : update.checked)
                locks.records(write.table, write.keyColumns, {write.key});
            locks.take(tx);
            requireUnchangedLocked(tx, update.checked);
        });
    };
    // Keeps the error that flush reports through the callback, so that it can be judged once the
    // first attempt is undone.
    std::optional<AppError> cause;
    WeightWriter writer(context(), [&cause](WeightWrite::Kind, const AppError& e) { cause = e; });
    for (const OutletWeightUpdate::Row& row : update.rows)
        writer.saveEstWeightAtDate(row.estSN, row.weight, update.date);
    outcome.written = allOrNothing([&] {
        lockAndCheck();
        return writer.flush() && !host().cancelRequested();
    });
    // A cancel returns with written false and failed empty, so no outlet is blamed for it.
    if (outcome.written || host().cancelRequested())
        return outcome;
    // Another user's save, the server gone, or a weight refused is told as such: no row
    // would fare better.
    if (cause && (SaveClash::toldPlainly(*cause) || cause->number() == ErrorNumber::Refused))
        throw *cause;
    const WeightBatchStore rows(context());
    outcome.written = allOrNothing([&] {
        // The first attempt's locks ended with its transaction, so a record may have changed
        // since; it is locked and compared again.
        lockAndCheck();
        for (int i = 0; i < update.rows.size(); ++i) {
            const OutletWeightUpdate::Row& row = update.rows.at(i);
            bool saved = true;
            try {
                WeightWrite::Kind failedKind = WeightWrite::Kind::OutletAtDate;
                rows.applyWeightWrites({{WeightWrite::Kind::OutletAtDate, row.estSN, {}, update.date, row.weight, 0}},
                                       failedKind);
            } catch (const AppError& e) {
                if (SaveClash::toldPlainly(e))
                    throw;
                saved = false;
            }
            if (!saved) {
                // With three rows and the second failing, done(0) has run, the first row's write
                // is undone, failed holds the second label and the third row is not tried.
                outcome.failed = row.label;
                return false;
            }
            if (done)
                done(i);
        }
        return true;
    });
    return outcome;
}
