/*
 * Turns each out-of-order report from RecordLocks during a test into a failure of that test.
 */
#include "tests/support/lock_order_check.h"

#include "engine/store/record_locks.h"

void LockOrderCheck::SetUp() {
    RecordLocks::whenOutOfOrder(
        [](const QString& what) { ADD_FAILURE() << "A lock out of the one lock order: " << what.toStdString(); });
}

void LockOrderCheck::TearDown() { RecordLocks::whenOutOfOrder(nullptr); }
