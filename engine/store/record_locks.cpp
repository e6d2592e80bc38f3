#include "engine/store/record_locks.h"

#include "engine/store/cell_value.h"

#include <QHash>
#include <algorithm>

namespace {

// Keys locked in one statement: its bound values well within what a server takes.
constexpr int kKeysPerLock = 300;

// The server's code for a unique index that refused a second row of one key.
constexpr int kUniqueViolation = 23505;

enum class KeyKind { Number, Date, Text };

// How a key column orders: the same in memory and in the lock statement's ORDER BY,
// whatever type a caller gives its values in.
KeyKind keyKind(const QString& column) {
    const QString name = column.toLower();
    if (name == QLatin1String("estsn") || name == QLatin1String("id") || name == QLatin1String("prodsn"))
        return KeyKind::Number;
    if (name == QLatin1String("[date]") || name == QLatin1String("weightdate"))
        return KeyKind::Date;
    return KeyKind::Text;
}

QString orderOf(const SqlDialect& dialect, const QStringList& keyColumns) {
    if (keyColumns.isEmpty())
        return dialect.rowLocator();
    QStringList order;
    for (const QString& column : keyColumns)
        order << (keyKind(column) == KeyKind::Text ? dialect.byteOrder(column) : column);
    return order.join(QStringLiteral(", "));
}

// -1, 0 or 1 as a stands before, with or after b in a column of kind.
int comparePart(KeyKind kind, const QVariant& a, const QVariant& b) {
    const bool nullA = a.isNull() || !a.isValid();
    const bool nullB = b.isNull() || !b.isValid();
    if (nullA || nullB)
        return nullA == nullB ? 0 : nullA ? 1 : -1;  // Nulls last, as a server orders them
    switch (kind) {
    case KeyKind::Number: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case KeyKind::Date: {
        const QDate x = toDate(a);
        const QDate y = toDate(b);
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case KeyKind::Text: break;
    }
    const QString x = a.toString();
    const QString y = b.toString();
    return byteOrderLess(x, y) ? -1 : byteOrderLess(y, x) ? 1 : 0;
}

SqlStatement lockStatement(const SqlDialect& dialect, const QString& table, const QStringList& keyColumns,
                           const SqlStatement& condition) {
    // One row back however many are locked; the subquery locks them in its order.
    QString text = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + table;
    if (!condition.isEmpty())
        text += QStringLiteral(" WHERE ") + condition.text;
    text += QStringLiteral(" ORDER BY ") + orderOf(dialect, keyColumns) + QStringLiteral(" FOR UPDATE) AS locked");
    return {text, condition.params};
}

}  // namespace

RecordLocks& RecordLocks::records(const QString& table, const QStringList& keyColumns,
                                  const QList<QVariantList>& keys) {
    if (keys.isEmpty())
        return *this;
    for (Set& set : sets_)
        if (!set.where && set.table == table && set.keyColumns == keyColumns) {
            set.keys += keys;
            return *this;
        }
    sets_.append({table, keyColumns, keys, std::nullopt});
    return *this;
}

RecordLocks& RecordLocks::rowsWhere(const QString& table, const SqlStatement& condition) {
    sets_.append({table, keyOf(table), {}, condition});
    return *this;
}

RecordLocks& RecordLocks::productWeights(const QList<QVariantList>& keys) {
    QList<QVariantList> outlets;
    for (const QVariantList& key : keys)
        outlets.append({key.value(0)});
    records(QStringLiteral("tblEst"), keyOf(QStringLiteral("tblEst")), outlets);
    return records(QStringLiteral("tblProdWeight"), keyOf(QStringLiteral("tblProdWeight")), keys);
}

QStringList RecordLocks::keyOf(const QString& table) {
    static const QHash<QString, QStringList> keys = {
        {QStringLiteral("tblest"), {QStringLiteral("EstSN")}},
        {QStringLiteral("tblestweight"), {QStringLiteral("EstSN"), QStringLiteral("[Date]")}},
        {QStringLiteral("tblprod"), {QStringLiteral("EstSN"), QStringLiteral("[Code]")}},
        {QStringLiteral("tblprodweight"),
         {QStringLiteral("EstSN"), QStringLiteral("[Code]"), QStringLiteral("[Date]")}},
        {QStringLiteral("tblprice"), {QStringLiteral("EstSN"), QStringLiteral("[Code]"), QStringLiteral("[Date]")}},
        {QStringLiteral("tblitemweight"), {QStringLiteral("ItemCode"), QStringLiteral("Area")}},
        {QStringLiteral("tblcountryvcode"), {QStringLiteral("vCode")}},
        {QStringLiteral("tblarea"), {QStringLiteral("AreaCode")}},
    };
    return keys.value(table.toLower());
}

void RecordLocks::sortKeys(const QStringList& keyColumns, QList<QVariantList>& keys) {
    QList<KeyKind> kinds;
    for (const QString& column : keyColumns)
        kinds << keyKind(column);
    std::stable_sort(keys.begin(), keys.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (int i = 0; i < kinds.size(); ++i)
            if (const int c = comparePart(kinds.at(i), a.value(i), b.value(i)); c != 0)
                return c < 0;
        return false;
    });
}

QList<SqlStatement> RecordLocks::statements(const SqlDialect& dialect) const {
    QList<SqlStatement> locks;
    if (dialect.kind() != SqlDialect::Kind::PostgreSQL || sets_.isEmpty())
        return locks;
    // The wait's bound for the rest of the transaction; a shorter one the server's
    // administrator set is kept.
    locks.append(QStringLiteral("SELECT set_config('lock_timeout', CASE WHEN current_setting('lock_timeout') <> '0' "
                                "AND current_setting('lock_timeout')::interval < interval '%1 s' THEN "
                                "current_setting('lock_timeout') ELSE '%1s' END, true)")
                     .arg(kLockWaitSeconds));
    // One order for every command: tables by name, then each table's rows by key.
    QList<Set> sets = sets_;
    std::stable_sort(sets.begin(), sets.end(),
                     [](const Set& a, const Set& b) { return byteOrderLess(a.table.toLower(), b.table.toLower()); });
    for (Set& set : sets) {
        if (set.where && set.where->isEmpty()) {
            // The whole table: one lock that lets readers in and holds every other writer
            // off, in place of a row lock on each of a national table's rows.
            locks.append(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(set.table));
            continue;
        }
        if (set.where) {
            locks.append(lockStatement(dialect, set.table, set.keyColumns, *set.where));
            continue;
        }
        sortKeys(set.keyColumns, set.keys);
        set.keys.erase(std::unique(set.keys.begin(), set.keys.end()), set.keys.end());
        for (int from = 0; from < set.keys.size(); from += kKeysPerLock) {
            QList<const QVariantList*> chunk;
            for (int i = from; i < std::min(int(set.keys.size()), from + kKeysPerLock); ++i)
                chunk << &set.keys.at(i);
            locks.append(lockStatement(dialect, set.table, set.keyColumns, keysCondition(set.keyColumns, chunk)));
        }
    }
    return locks;
}

void RecordLocks::take(Transaction& tx) const {
    for (const SqlStatement& lock : statements(tx.dialect()))
        tx.exec(lock);
}

SqlStatement keysCondition(const QStringList& keyColumns, const QList<const QVariantList*>& keys) {
    QStringList keyTests;
    for (const QString& column : keyColumns)
        keyTests << column + QStringLiteral(" = ?");
    const QString oneKey = keyTests.join(QStringLiteral(" AND "));
    QStringList anyKey;
    QVariantList params;
    for (const QVariantList* key : keys) {
        anyKey << (keyColumns.size() == 1 ? QStringLiteral("?") : QLatin1Char('(') + oneKey + QLatin1Char(')'));
        params += *key;
    }
    const QString where = keyColumns.size() == 1 ? keyColumns.first() + QStringLiteral(" IN (") +
                                                       anyKey.join(QStringLiteral(", ")) + QLatin1Char(')')
                                                 : anyKey.join(QStringLiteral(" OR "));
    return {where, params};
}

namespace SaveClash {

std::optional<AppError> fromCode(const QString& code) {
    // 55P03: a lock not had within lock_timeout; SQLite's 5 and 6: the database or a
    // table busy past the connection's wait (extended codes keep the low byte).
    bool number = false;
    const int sqlite = code.toInt(&number);
    if (code == QLatin1String("55P03") ||
        (number && code.size() <= 4 && ((sqlite & 0xff) == 5 || (sqlite & 0xff) == 6)))
        return AppError(ErrorNumber::RecordsBusy,
                        QStringLiteral("Another user is saving these records. Nothing has been saved; try again "
                                       "once their save is done."));
    // 40P01: a deadlock; 40001: a serialization failure.
    if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return AppError(ErrorNumber::SavedAtOnce,
                        QStringLiteral("Another user saved these records at the same moment. Nothing has been "
                                       "saved; try again."));
    return std::nullopt;
}

bool worthRetrying(const AppError& error) {
    return error.number() == ErrorNumber::SavedAtOnce || error.number() == kUniqueViolation;
}

bool anotherUsersSave(const AppError& error) {
    return error.number() == ErrorNumber::RecordsBusy || error.number() == ErrorNumber::SavedAtOnce;
}

bool falseUnlessAnotherUsersSave(const char* operation, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const AppError& e) {
        if (anotherUsersSave(e))
            throw e.withSource(QString::fromUtf8(operation) + QStringLiteral(", ZOREngine"));
        return false;
    }
}

}  // namespace SaveClash
