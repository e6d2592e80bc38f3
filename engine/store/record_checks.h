#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

// The check a window makes before its save writes anything: which of the records it is
// about to write changed in the database since it read them.
class RecordChecks : public virtual EngineCore {
public:
    // The records of writes changed since they were read; errors are raised with the
    // source "changedSinceRead, ZOREngine".
    QList<ChangedRecord> changedSinceRead(const QList<RecordWrite>& writes) const;
    // Inside the transaction of a save that writes through other operations
    // (allOrNothing): a record changed since it was read is refused with
    // ErrorNumber::ChangedSinceRead before anything is written.
    void requireUnchanged(const QList<RecordWrite>& writes) const;
};
