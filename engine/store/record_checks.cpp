#include "engine/store/record_checks.h"

QList<ChangedRecord> RecordChecks::changedSinceRead(const QList<RecordWrite>& writes) const {
    return guarded("changedSinceRead", [&] {
        QList<ChangedRecord> changed;
        if (!writes.isEmpty())
            inTransaction([&](Transaction& tx) { changed = changedRecords(tx, writes); });
        return changed;
    });
}

void RecordChecks::requireUnchanged(const QList<RecordWrite>& writes) const {
    inTransaction([&](Transaction& tx) {
        for (const RecordWrite& write : writes)
            ::requireUnchanged(tx, write);
    });
}
