/*
 * Compares what a window read of its records with the rows stored now, and refuses the save where
 * they differ. Neighbouring writes of one shape are read in one statement and matched back by key
 * text, then changedRecord judges them one by one. The records they stand under are read apart,
 * and only their presence counts. requireUnchanged runs the lock statements before these reads;
 * requireUnchangedLocked leaves the locking to its caller.
 */
#include "engine/store/changed_since_read.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_core.h"
#include "engine/store/record_locks.h"
#include "engine/store/sql_dialect.h"
#include "platform/core/app_error.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// The number 0 is not empty, as its text is "0".
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

QString shown(const QVariant& v) {
    if (isEmptyValue(v))
        return QStringLiteral("empty");
    // Fifteen digits hide the rounding noise of a double: 0.1 + 0.2 is shown as 0.3.
    if (isNumberType(v))
        return QString::number(v.toDouble(), 'g', 15);
    return QLatin1Char('"') + v.toString() + QLatin1Char('"');
}

// Records read together: one statement per this many, its bound values well within
// what both kinds take.
constexpr int kRecordsPerRead = 500;

// Everything that enters the SELECT apart from the key must agree, since the statement is built
// from the first write alone. Labels, field names and values may differ.
bool sameShape(const RecordWrite& a, const RecordWrite& b) {
    return a.table == b.table && a.keyColumns == b.keyColumns && a.columns == b.columns && a.order == b.order;
}

// The separator keeps the parts apart: without it the keys (1, 23) and (12, 3) would both read
// "123".
QString keyText(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& part : key)
        parts << part.toString();
    return parts.join(QLatin1Char('\x1f'));
}

using StoredRows = QHash<QString, QVariantList>;  // by key text, the first row of the key

// The rows stored under the keys of writes, all of one table, key and columns, in one
// read: the key columns are read back, and each row goes by its key's text.
StoredRows storedRows(const StatementRunner& exec, const QList<const RecordWrite*>& writes) {
    // The first write speaks for all of them, so the list must not be empty and its writes must
    // have passed sameShape.
    const RecordWrite& shape = *writes.first();
    QList<const QVariantList*> writeKeys;
    for (const RecordWrite* write : writes)
        writeKeys << &write->key;
    const SqlStatement where = keysCondition(shape.keyColumns, writeKeys);
    const QVariantList& params = where.params;
    QString statement = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                            .arg(shape.keyColumns.join(QStringLiteral(", ")), shape.columns.join(QStringLiteral(", ")),
                                 shape.table, where.text);
    if (!shape.order.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + shape.order;
    QSqlQuery rows = exec({statement, params});
    const int keys = int(shape.keyColumns.size());
    StoredRows stored;
    while (rows.next()) {
        QVariantList key;
        for (int c = 0; c < keys; ++c)
            key << rows.value(c);
        const QString text = keyText(key);
        // Rows arrive in the shape's order, so the first of a key is the one to compare; a later
        // one must not replace it.
        if (stored.contains(text))
            continue;
        QVariantList values;
        // The key columns lead the SELECT, so the compared columns start after them: with two key
        // columns, the first compared one is at index 2.
        for (int c = 0; c < shape.columns.size(); ++c)
            values << rows.value(keys + c);
        stored.insert(text, values);
    }
    return stored;
}

std::optional<QVariantList> storedRow(const StatementRunner& exec, const RecordWrite& write) {
    QStringList where;
    for (const QString& column : write.keyColumns)
        where << column + QStringLiteral(" = ?");
    QString statement =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(write.columns.join(QStringLiteral(", ")), write.table, where.join(QStringLiteral(" AND ")));
    if (!write.order.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + write.order;
    QSqlQuery row = exec({statement, write.key});
    if (!row.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < write.columns.size(); ++i)
        values << row.value(i);
    return values;
}

// By write, its stored row: those of writes of one shape read together, a few hundred
// at a time. A key whose text finds no row read is asked alone, as the database
// compares it (a key given as a number of a text column, a date as a text).
QList<std::optional<QVariantList>> storedRowsOf(const StatementRunner& exec, const QList<RecordWrite>& writes) {
    QList<std::optional<QVariantList>> byWrite(writes.size());
    for (int from = 0; from < writes.size();) {
        QList<const RecordWrite*> chunk{&writes.at(from)};
        int to = from + 1;
        // Only neighbours join a chunk, and a write of another shape starts the next one. 1200
        // writes alike are read as 500, 500 and 200.
        while (to < writes.size() && to - from < kRecordsPerRead && sameShape(writes.at(from), writes.at(to)))
            chunk << &writes.at(to++);
        const StoredRows stored = storedRows(exec, chunk);
        for (int i = from; i < to; ++i) {
            const auto found = stored.constFind(keyText(writes.at(i).key));
            // A key not found costs a statement of its own, so a save of many new records makes as
            // many single reads.
            byWrite[i] = found != stored.cend() ? std::optional<QVariantList>(*found) : storedRow(exec, writes.at(i));
        }
        from = to;
    }
    return byWrite;
}

bool sameRow(const QVariantList& a, const QVariantList& b) {
    // Goes by the length of a; where b is shorter, value(i) gives an invalid QVariant, which
    // counts as empty.
    for (int i = 0; i < a.size(); ++i)
        if (!sameStoredValue(a.value(i), b.value(i)))
            return false;
    return true;
}

// Weighs three states of the row: as read, as stored now and as to be written. With 5 read and 7
// stored, writing 7 passes, while writing 5 or 6 is reported. Without a stored row there is
// nothing to compare by column, so that case returns before the stored values are used.
std::optional<ChangedRecord> changedRecord(const RecordWrite& write, const std::optional<QVariantList>& stored) {
    if (!stored && !write.read)
        return std::nullopt;
    // Writing what is stored now puts nothing older back.
    if (stored && sameRow(write.values, *stored))
        return std::nullopt;
    // A row stored since with nothing in the columns written holds no value to keep: the
    // same as no row (a new product's weight row, added empty by the save of the product).
    if (stored && !write.read && std::all_of(stored->cbegin(), stored->cend(), isEmptyValue))
        return std::nullopt;
    ChangedRecord changed{-1, write.label, {}, stored};
    if (!stored) {
        changed.changes << QStringLiteral("deleted since it was read");
        changed.gone = true;
        return changed;
    }
    if (write.read)
        for (const QString& column : write.identity) {
            // An identity column that is not among the columns written gives -1 and is passed
            // over, as no value of it was read.
            const qsizetype i = write.columns.indexOf(column);
            if (i >= 0 && !sameStoredValue(write.read->value(i), stored->value(i)))
                changed.gone = true;
        }
    // Put first, so that describe opens with it; the columns that differ are still listed after
    // it.
    if (changed.gone)
        changed.changes << QStringLiteral("renamed since it was read; another record stands under its key now");
    if (!write.read) {
        QStringList now;
        for (int i = 0; i < write.columns.size(); ++i)
            now << write.fieldNames.value(i) + QLatin1Char(' ') + shown(stored->value(i));
        changed.changes << QStringLiteral("not stored when read, now ") + now.join(QStringLiteral(", "));
        return changed;
    }
    for (int i = 0; i < write.columns.size(); ++i)
        if (!sameStoredValue(write.read->value(i), stored->value(i)))
            changed.changes << QStringLiteral("%1: %2 when read, %3 now")
                                   .arg(write.fieldNames.value(i), shown(write.read->value(i)),
                                        shown(stored->value(i)));
    // The row is still as read and only the values to write differ, which is the user's own
    // change: 5 read, 5 stored, 6 to write.
    if (changed.changes.isEmpty())
        return std::nullopt;
    return changed;
}

// A separator other than the one within keyText, so the table name and the key parts cannot run
// into each other.
QString recordKey(const QString& table, const QVariantList& key) { return table + QLatin1Char('\x1e') + keyText(key); }

QString standingKey(const StandingRecord& standing) { return recordKey(standing.table, standing.key); }

// The records writes stand under, each once, those of one table together for the reads.
QList<RecordWrite> standingReads(const QList<RecordWrite>& writes) {
    // Grouped by table and key columns because storedRowsOf reads only neighbours together; left
    // in the order of the writes, mixed tables would break into many small reads.
    QMap<QString, QList<RecordWrite>> byTable;
    QSet<QString> seen;
    for (const RecordWrite& write : writes)
        for (const StandingRecord& standing : write.under) {
            if (seen.contains(standingKey(standing)))
                continue;
            seen.insert(standingKey(standing));
            RecordWrite read;
            read.table = standing.table;
            read.keyColumns = standing.keyColumns;
            read.key = standing.key;
            // Only whether the row exists matters, but the SELECT needs a column, so the first key
            // column serves. keyColumns must not be empty.
            read.columns = {standing.keyColumns.first()};
            byTable[standing.table + QLatin1Char('\x1e') + standing.keyColumns.join(QLatin1Char(','))] << read;
        }
    QList<RecordWrite> reads;
    for (const QList<RecordWrite>& ofTable : std::as_const(byTable))
        reads << ofTable;
    return reads;
}

// Of the records writes stand under, those no longer stored, by table and key.
QSet<QString> standingGone(const StatementRunner& exec, const QList<RecordWrite>& writes) {
    const QList<RecordWrite> reads = standingReads(writes);
    QSet<QString> gone;
    if (reads.isEmpty())
        return gone;
    const QList<std::optional<QVariantList>> stored = storedRowsOf(exec, reads);
    // storedRowsOf answers by index, so stored.at(i) belongs to reads.at(i).
    for (int i = 0; i < reads.size(); ++i)
        if (!stored.at(i))
            gone.insert(recordKey(reads.at(i).table, reads.at(i).key));
    return gone;
}

}  // namespace

QString ChangedRecord::describe() const { return label + QStringLiteral(": ") + changes.join(QStringLiteral("; ")); }

// The tests run from loose to strict: emptiness first, then numbers, dates and plain text. The
// number 5 equals the text "5.0", but a number beside a text that does not parse falls through to
// the later tests.
bool sameStoredValue(const QVariant& a, const QVariant& b) {
    if (isEmptyValue(a) || isEmptyValue(b))
        return isEmptyValue(a) && isEmptyValue(b);
    if (isNumberType(a) || isNumberType(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        // The tolerance grows with the larger value but is never below 1e-9: at 1000000, a
        // difference up to about 0.001 counts as the same.
        if (okA && okB)
            return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    const bool dateA = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool dateB = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    // A QDate converts to the start of its day, so it equals a time stamp of that day only at
    // midnight.
    if (dateA || dateB)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

// Without a read row this is false, so a new record counts as a change.
bool writesWhatWasRead(const RecordWrite& write) { return write.read && sameRow(write.values, *write.read); }

QList<ChangedRecord> changedRecords(Transaction& tx, const QList<RecordWrite>& writes) {
    return changedRecords([&tx](const SqlStatement& statement) { return tx.exec(statement); }, writes);
}

QList<ChangedRecord> changedRecords(const StatementRunner& exec, const QList<RecordWrite>& writes) {
    QList<ChangedRecord> changed;
    const QList<std::optional<QVariantList>> stored = storedRowsOf(exec, writes);
    const QSet<QString> gone = standingGone(exec, writes);
    for (int i = 0; i < writes.size(); ++i) {
        std::optional<ChangedRecord> record = changedRecord(writes.at(i), stored.at(i));
        for (const StandingRecord& standing : writes.at(i).under)
            if (gone.contains(standingKey(standing))) {
                // The write itself may have passed changedRecord; a lost record above it is enough
                // to report it, so a result is made here.
                if (!record)
                    record = ChangedRecord{-1, writes.at(i).label, {}, stored.at(i)};
                record->changes << standing.whenGone;
                record->gone = true;
            }
        if (record) {
            // Replaces the -1 set until now, so a caller can find the write a result belongs to,
            // also where writes between passed.
            record->write = i;
            changed << *record;
        }
    }
    return changed;
}

void addRecordLocks(RecordLocks& locks, const QList<RecordWrite>& writes) {
    for (int from = 0; from < writes.size();) {
        const RecordWrite& first = writes.at(from);
        QList<QVariantList> keys;
        int to = from;
        // Locks name only table and key, so writes that differ in columns or order still share a
        // run. The first write matches itself, so each run holds at least one key and the outer
        // loop moves on.
        for (; to < writes.size() && writes.at(to).table == first.table && writes.at(to).keyColumns == first.keyColumns;
             ++to)
            keys << writes.at(to).key;
        locks.records(first.table, first.keyColumns, keys);
        from = to;
    }
    for (const RecordWrite& write : writes)
        for (const StandingRecord& standing : write.under)
            locks.records(standing.table, standing.keyColumns, {standing.key});
}

void takeAndRequireUnchanged(Transaction& tx, RecordLocks& locks, const RecordWrite* checked) {
    // With no record handed over the list is empty: the other locks are still taken, and the check
    // then reads nothing and passes.
    const QList<RecordWrite> checks = checked ? QList<RecordWrite>{*checked} : QList<RecordWrite>{};
    addRecordLocks(locks, checks);
    locks.take(tx);
    requireUnchangedLocked(tx, checks);
}

QList<SqlStatement> recordLocks(const SqlDialect& dialect, const QList<RecordWrite>& writes) {
    RecordLocks locks;
    addRecordLocks(locks, writes);
    return locks.statements(dialect);
}

void requireUnchangedLocked(Transaction& tx, const QList<RecordWrite>& writes) {
    const QList<ChangedRecord> changed = changedRecords(tx, writes);
    if (!changed.isEmpty())
        refuseAsChangedSinceRead(changed.first().describe());
}

void requireUnchanged(Transaction& tx, const QList<RecordWrite>& writes) {
    // Locks come before the reads: a row compared first and locked later could be changed by
    // another save in between.
    for (const SqlStatement& lock : recordLocks(tx.dialect(), writes))
        tx.exec(lock);
    requireUnchangedLocked(tx, writes);
}

void requireUnchanged(Transaction& tx, const RecordWrite& write) { requireUnchanged(tx, QList<RecordWrite>{write}); }

void requireWholeListChecked(Transaction& tx, const QList<RecordWrite>& checked, const SqlStatement& storedKeys,
                             const QString& addedLabel) {
    QSet<QString> keys;
    // Compared by text with the rows storedKeys returns, so that statement must give the key parts
    // in the order of keyColumns and with the same text, or a listed row would count as added.
    for (const RecordWrite& write : checked)
        keys.insert(keyText(write.key));
    requireUnchanged(tx, checked);
    QSqlQuery stored = tx.exec(storedKeys);
    const int parts = stored.record().count();
    while (stored.next()) {
        QVariantList key;
        for (int i = 0; i < parts; ++i)
            key << stored.value(i);
        if (keys.contains(keyText(key)))
            continue;
        QString label = addedLabel;
        // Fills the label from the key by position: "Area %1" with the key North becomes "Area
        // North".
        for (int i = 0; i < parts; ++i)
            label.replace(QLatin1Char('%') + QString::number(i + 1), key.value(i).toString());
        refuseAsChangedSinceRead(label + QStringLiteral(": added since it was read"));
    }
}

void refuseAsChangedSinceRead(const QString& described) {
    throw AppError(ErrorNumber::ChangedSinceRead,
                   QStringLiteral("Changed in the database since this window read it, so it was not saved: ") +
                       described);
}
