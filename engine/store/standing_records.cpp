/*
 * Describes rows that must still exist: each record carries the text for a missing row, the table,
 * its key from RecordLocks and the values that pick the row.
 */
#include "engine/store/standing_records.h"

#include "engine/store/record_locks.h"

StandingRecord standingOutlet(int estSN) {
    const QString table = QStringLiteral("tblEst");
    return {QStringLiteral("its outlet was deleted since it was read"), table, RecordLocks::keyOf(table), {estSN}};
}

StandingRecord standingCode(int estSN, const QString& code) {
    const QString table = QStringLiteral("tblProd");
    // Message and key value both use the trimmed code.
    const QString trimmed = code.trimmed();
    return {QStringLiteral("the code %1 was renamed or deleted in the outlet since it was read").arg(trimmed),
            table,
            RecordLocks::keyOf(table),
            {estSN, trimmed}};
}

QList<StandingRecord> standingOutletAndCode(int estSN, const QString& code) {
    return {standingOutlet(estSN), standingCode(estSN, code)};
}
