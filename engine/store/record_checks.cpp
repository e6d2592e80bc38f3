#include "engine/store/record_checks.h"

#include "engine/store/native_sql.h"
#include "engine/store/read_place.h"
#include "engine/store/stepped_work.h"

QList<ChangedRecord> RecordChecks::changedSinceRead(const QList<RecordWrite>& writes) const {
    return guarded("changedSinceRead", [&] {
        QList<ChangedRecord> changed;
        if (writes.isEmpty())
            return changed;
        // A national list of records is read beside the event loop (not stopped: the
        // read is short); the save checks them again in its own transaction.
        ReadPlace(connection(), dialect(), inOpenTransaction(), host())
            .run(0, ReadPlace::Rows::Qt, {[&](const ReadOn& on) {
                     changed =
                         changedRecords([&on](const SqlStatement& statement) { return on.exec(statement); }, writes);
                 }},
                 [] { return false; });
        return changed;
    });
}

void RecordChecks::requireUnchanged(const QList<RecordWrite>& writes) const {
    inTransaction([&](Transaction& tx) {
        // A national list's rows are locked on the transaction's handle beside the event
        // loop; the gate refuses other commands meanwhile.
        const QList<SqlStatement> locks = recordLocks(tx.dialect(), writes);
        if (!locks.isEmpty()) {
            const NativeHandle handle(tx.database(), tx.dialect());
            whileStepping(host(), [&] { nativeExec(handle, locks); });
        }
        requireUnchangedLocked(tx, writes);
    });
}
