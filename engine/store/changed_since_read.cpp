#include "engine/store/changed_since_read.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_core.h"
#include "platform/core/app_error.h"

#include <QDateTime>
#include <QSet>
#include <QSqlRecord>
#include <cmath>

namespace {

// The key of the advisory lock of one record on PostgreSQL: the same for every program
// that writes the record, so it hashes the record's own texts.
constexpr int kRecordLock = 0x56414443;

int recordLockKey(const RecordWrite& write) {
    quint32 hash = 2166136261u;
    QString text = write.table;
    for (const QVariant& part : write.key)
        text += QLatin1Char('\x1f') + part.toString();
    for (const char byte : text.toUtf8())
        hash = (hash ^ quint8(byte)) * 16777619u;
    return int(hash & 0x7fffffff);
}

bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

QString shown(const QVariant& v) {
    if (isEmptyValue(v))
        return QStringLiteral("empty");
    if (isNumberType(v))
        return QString::number(v.toDouble(), 'g', 15);
    return QLatin1Char('"') + v.toString() + QLatin1Char('"');
}

std::optional<QVariantList> storedRow(Transaction& tx, const RecordWrite& write) {
    QStringList where;
    for (const QString& column : write.keyColumns)
        where << column + QStringLiteral(" = ?");
    QString statement =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(write.columns.join(QStringLiteral(", ")), write.table, where.join(QStringLiteral(" AND ")));
    if (!write.order.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + write.order;
    QSqlQuery row = tx.exec({statement, write.key});
    if (!row.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < write.columns.size(); ++i)
        values << row.value(i);
    return values;
}

bool sameRow(const QVariantList& a, const QVariantList& b) {
    for (int i = 0; i < a.size(); ++i)
        if (!sameStoredValue(a.value(i), b.value(i)))
            return false;
    return true;
}

std::optional<ChangedRecord> changedRecord(Transaction& tx, const RecordWrite& write) {
    const std::optional<QVariantList> stored = storedRow(tx, write);
    if (!stored && !write.read)
        return std::nullopt;
    // Writing what is stored now puts nothing older back.
    if (stored && sameRow(write.values, *stored))
        return std::nullopt;
    ChangedRecord changed{-1, write.label, {}, stored};
    if (!stored) {
        changed.changes << QStringLiteral("deleted since it was read");
        return changed;
    }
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
    if (changed.changes.isEmpty())
        return std::nullopt;
    return changed;
}

}  // namespace

QString ChangedRecord::describe() const { return label + QStringLiteral(": ") + changes.join(QStringLiteral("; ")); }

bool sameStoredValue(const QVariant& a, const QVariant& b) {
    if (isEmptyValue(a) || isEmptyValue(b))
        return isEmptyValue(a) && isEmptyValue(b);
    if (isNumberType(a) || isNumberType(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    const bool dateA = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool dateB = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    if (dateA || dateB)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

QList<ChangedRecord> changedRecords(Transaction& tx, const QList<RecordWrite>& writes) {
    QList<ChangedRecord> changed;
    for (int i = 0; i < writes.size(); ++i)
        if (std::optional<ChangedRecord> record = changedRecord(tx, writes.at(i))) {
            record->write = i;
            changed << *record;
        }
    return changed;
}

void requireUnchanged(Transaction& tx, const RecordWrite& write) {
    const QString lock = tx.dialect().lockSetStatement();
    if (!lock.isEmpty())
        tx.exec({lock, {kRecordLock, recordLockKey(write)}});
    if (const std::optional<ChangedRecord> changed = changedRecord(tx, write))
        refuseAsChangedSinceRead(changed->describe());
}

void requireWholeListChecked(Transaction& tx, const QList<RecordWrite>& checked, const SqlStatement& storedKeys,
                             const QString& addedLabel) {
    const auto keyText = [](const QVariantList& key) {
        QStringList parts;
        for (const QVariant& part : key)
            parts << part.toString();
        return parts.join(QLatin1Char('\x1f'));
    };
    QSet<QString> keys;
    for (const RecordWrite& write : checked) {
        requireUnchanged(tx, write);
        keys.insert(keyText(write.key));
    }
    QSqlQuery stored = tx.exec(storedKeys);
    const int parts = stored.record().count();
    while (stored.next()) {
        QVariantList key;
        for (int i = 0; i < parts; ++i)
            key << stored.value(i);
        if (keys.contains(keyText(key)))
            continue;
        QString label = addedLabel;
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
