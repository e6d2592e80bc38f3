#include "engine/store/record_checks.h"

QList<ChangedRecord> RecordChecks::changedSinceRead(const QList<RecordWrite>& writes) const {
    return guarded("changedSinceRead", [&] {
        QList<ChangedRecord> changed;
        if (!writes.isEmpty())
            inTransaction([&](Transaction& tx) { changed = changedRecords(tx, writes); });
        return changed;
    });
}
