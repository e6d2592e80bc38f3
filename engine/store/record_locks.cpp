#include "engine/store/record_locks.h"

#include "engine/store/cell_value.h"
#include "platform/db/sqlite_busy_wait.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>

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

namespace {

// The save's bound over all its lock statements, kept in the transaction's own settings
// (gone with it): vad.lock_budget the milliseconds left, vad.lock_began when the lock
// statement now running began. Before each lock statement the time the one before took
// comes off the budget, and both the lock wait and the statement (which may wait on
// several rows, and on a row's queue before the row) are bounded by what is left; a
// shorter lock_timeout the server's administrator set is kept. (OFFSET 0 keeps each
// value worked out once, before the settings change.)
QString budgetLeft() {
    return QStringLiteral(
               "GREATEST(1, COALESCE(NULLIF(current_setting('vad.lock_budget', true), '')::bigint, %1) - "
               "COALESCE(CEIL(EXTRACT(EPOCH FROM clock_timestamp() - NULLIF(current_setting('vad.lock_began', "
               "true), '')::timestamptz) * 1000)::bigint, 0))")
        .arg(lockWaitMs());
}

// The setting as the transaction had it before its first lock.
QString before(const char* setting) {
    return QStringLiteral("COALESCE(NULLIF(current_setting('vad.%1', true), ''), current_setting('%1'))")
        .arg(QLatin1String(setting));
}

SqlStatement boundBeforeLock() {
    return QStringLiteral(
               "SELECT set_config('vad.lock_timeout', admin, true), set_config('vad.statement_timeout', "
               "statement, true), set_config('vad.lock_budget', budget::text, true), set_config('vad.lock_began', "
               "clock_timestamp()::text, true), set_config('lock_timeout', bound, true), "
               "set_config('statement_timeout', bound, true) FROM (SELECT admin, statement, budget, CASE WHEN "
               "admin <> '0' AND admin::interval < budget * interval '1 ms' THEN admin ELSE budget || 'ms' END "
               "AS bound FROM (SELECT %1 AS admin, %2 AS statement, %3 AS budget OFFSET 0) AS settings OFFSET 0) AS "
               "bounds")
        .arg(before("lock_timeout"), before("statement_timeout"), budgetLeft());
}

// After the last lock: its time off the budget, the statements that follow bounded as
// before the locks, but for their lock waits (on a row another save inserts, a delete
// meeting another program's table lock), which get what is left of the budget.
SqlStatement boundAfterLocks() {
    return QStringLiteral(
               "SELECT set_config('vad.lock_budget', budget::text, true), set_config('vad.lock_began', '', true), "
               "set_config('statement_timeout', current_setting('vad.statement_timeout'), true), "
               "set_config('lock_timeout', CASE WHEN admin <> '0' AND admin::interval < budget * interval '1 ms' "
               "THEN admin ELSE budget || 'ms' END, true) FROM (SELECT %1 AS budget, "
               "current_setting('vad.lock_timeout') AS admin OFFSET 0) AS settings")
        .arg(budgetLeft());
}

}  // namespace

QList<SqlStatement> RecordLocks::statements(const SqlDialect& dialect) const {
    QList<SqlStatement> locks;
    if (dialect.kind() != SqlDialect::Kind::PostgreSQL || sets_.isEmpty())
        return locks;
    const auto lock = [&](const SqlStatement& statement) { locks << boundBeforeLock() << statement; };
    // One order for every command: tables by name, then each table's rows by key; a
    // table locked whole before its rows.
    QList<Set> sets = sets_;
    std::stable_sort(sets.begin(), sets.end(), [](const Set& a, const Set& b) {
        const QString x = a.table.toLower();
        const QString y = b.table.toLower();
        if (x != y)
            return byteOrderLess(x, y);
        const bool wholeA = a.where && a.where->isEmpty();
        const bool wholeB = b.where && b.where->isEmpty();
        return wholeA && !wholeB;
    });
    QString whole;
    for (Set& set : sets) {
        if (set.table.compare(whole, Qt::CaseInsensitive) == 0)
            continue;  // its rows are held with it
        if (set.where && set.where->isEmpty()) {
            // The whole table: one lock that lets readers in and holds off every other
            // writer, row locks (FOR UPDATE) included, in place of a row lock on each of a
            // national table's rows.
            whole = set.table;
            lock(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(set.table));
            continue;
        }
        if (set.where) {
            lock(lockStatement(dialect, set.table, set.keyColumns, *set.where));
            continue;
        }
        sortKeys(set.keyColumns, set.keys);
        set.keys.erase(std::unique(set.keys.begin(), set.keys.end()), set.keys.end());
        for (int from = 0; from < set.keys.size(); from += kKeysPerLock) {
            QList<const QVariantList*> chunk;
            for (int i = from; i < std::min(int(set.keys.size()), from + kKeysPerLock); ++i)
                chunk << &set.keys.at(i);
            lock(lockStatement(dialect, set.table, set.keyColumns, keysCondition(set.keyColumns, chunk)));
        }
    }
    locks << boundAfterLocks();
    return locks;
}

QList<SqlStatement> RecordLocks::sharingTheBound(const SqlDialect& dialect, const QList<SqlStatement>& locks) {
    if (dialect.kind() != SqlDialect::Kind::PostgreSQL || locks.isEmpty())
        return locks;
    QList<SqlStatement> bounded;
    for (const SqlStatement& lock : locks)
        bounded << boundBeforeLock() << lock;
    return bounded << boundAfterLocks();
}

namespace {

// What the transaction of a connection (by name) has locked so far: the last table in
// the order, and the tables it holds whole.
struct TakenSoFar {
    QString last;
    QSet<QString> tables;
    QSet<QString> whole;
};

QHash<QString, TakenSoFar>& takenSoFar() {
    thread_local QHash<QString, TakenSoFar> taken;
    return taken;
}

std::function<void(const QString&)>& outOfOrderHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

}  // namespace

void RecordLocks::transactionBegins(const QString& connectionName) { takenSoFar().remove(connectionName); }

void RecordLocks::whenOutOfOrder(std::function<void(const QString&)> handler) {
    outOfOrderHandler() = std::move(handler);
}

void RecordLocks::take(Transaction& tx) const {
    TakenSoFar& taken = takenSoFar()[tx.database().connectionName()];
    RecordLocks left;
    QString last = taken.last;
    for (const Set& set : sets_) {
        const QString table = set.table.toLower();
        if (taken.whole.contains(table))
            continue;  // held already, its rows with it
        // A table locked before in this transaction may come again: a save locks its
        // records first, and the parts it runs then lock them once more (no wait).
        if (!taken.tables.contains(table) && byteOrderLess(table, taken.last) && outOfOrderHandler())
            outOfOrderHandler()(QStringLiteral("%1 locked after %2").arg(set.table, taken.last));
        left.sets_.append(set);
        if (byteOrderLess(last, table))
            last = table;
    }
    for (const Set& set : left.sets_) {
        taken.tables.insert(set.table.toLower());
        if (set.where && set.where->isEmpty())
            taken.whole.insert(set.table.toLower());
    }
    taken.last = last;
    for (const SqlStatement& lock : left.statements(tx.dialect()))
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

bool isLockStatement(const QString& statement) {
    return statement.startsWith(QLatin1String("LOCK TABLE ")) ||
           statement.endsWith(QLatin1String(" FOR UPDATE) AS locked")) ||
           statement.contains(QLatin1String("pg_advisory_xact_lock("));
}

bool onlyReads(const QString& statement) {
    const QString text = statement.trimmed();
    const bool select = text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
                        text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive) ||
                        text.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive) ||
                        text.startsWith(QLatin1String("VALUES"), Qt::CaseInsensitive) ||
                        // Another file joined to the connection: its schema read, nothing written.
                        text.startsWith(QLatin1String("ATTACH"), Qt::CaseInsensitive) ||
                        (text.startsWith(QLatin1String("COPY ("), Qt::CaseInsensitive) &&
                         text.endsWith(QLatin1String("TO STDOUT"), Qt::CaseInsensitive));
    return select && !isLockStatement(text) && !text.contains(QLatin1String("set_config("));
}

namespace SaveClash {

AppError serverGone() {
    return AppError(ErrorNumber::ServerGone,
                    QStringLiteral("The database server closed the connection; nothing of this save was stored."));
}

AppError fileInUse() {
    return AppError(ErrorNumber::RecordsBusy,
                    QStringLiteral("Another program or user is using the database and holds what this command "
                                   "reads. Nothing was changed; try again once they are done."));
}

AppError asGiven(int number, const QString& text, const QString& code) {
    if (!text.trimmed().isEmpty())
        return AppError(number, text.trimmed());
    const QString said = code.isEmpty() ? QString() : QStringLiteral(" (code %1)").arg(code);
    return AppError(
        number,
        QStringLiteral("The database refused this command without saying why%1; nothing of it was stored.").arg(said));
}

AppError readHeld() {
    return AppError(ErrorNumber::RecordsBusy,
                    QStringLiteral("Another program or user is using the database and reads what this command "
                                   "saves. Nothing has been saved; try again once they are done."));
}

namespace {

AppError savingTheseRecords() {
    return AppError(ErrorNumber::RecordsBusy, QStringLiteral("Another user is saving these records. Nothing has "
                                                             "been saved; try again once their save is done."));
}

}  // namespace

std::optional<AppError> fromFile(sqlite3* db, int rc, bool statementOnlyReads) {
    const int primary = rc & 0xff;
    const std::optional<SqliteBusyWait::HeldBy> gaveUp = db ? SqliteBusyWait::gaveUp(db) : std::nullopt;
    // A statement broken into once its wait had given up was held off, not stopped.
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && !(primary == SQLITE_INTERRUPT && gaveUp))
        return std::nullopt;
    // Where no wait gave up (a connection that never waits), the transaction tells it.
    const bool readers =
        gaveUp ? *gaveUp == SqliteBusyWait::HeldBy::Readers : db && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE;
    if (readers)
        return readHeld();
    return statementOnlyReads ? fileInUse() : savingTheseRecords();
}

std::optional<AppError> fromCode(const QString& code, const QString& statement, bool connectionEnded) {
    // 55P03: a lock not had within lock_timeout; 57014 in a lock statement: the save's
    // bound over its locks reached (statement_timeout); SQLite's 5 and 6: the database
    // or a table busy past the connection's wait (extended codes keep the low byte).
    bool number = false;
    const int sqlite = code.toInt(&number);
    if (code == QLatin1String("55P03") || (code == QLatin1String("57014") && isLockStatement(statement)) ||
        (number && code.size() <= 4 && ((sqlite & 0xff) == 5 || (sqlite & 0xff) == 6))) {
        if (onlyReads(statement))
            return fileInUse();
        return savingTheseRecords();
    }
    // 40P01: a deadlock; 40001: a serialization failure.
    if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return AppError(ErrorNumber::SavedAtOnce,
                        QStringLiteral("Another user saved these records at the same moment. Nothing has been "
                                       "saved; try again."));
    // The connection gone, or the server ending it (class 08; 57P01 to 57P03: stopped,
    // crashed, not taking connections).
    if (connectionEnded || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return serverGone();
    return std::nullopt;
}

bool worthRetrying(const AppError& error) {
    return error.number() == ErrorNumber::SavedAtOnce || error.number() == kUniqueViolation;
}

bool anotherUsersSave(const AppError& error) {
    return error.number() == ErrorNumber::RecordsBusy || error.number() == ErrorNumber::SavedAtOnce;
}

bool toldPlainly(const AppError& error) { return anotherUsersSave(error) || error.number() == ErrorNumber::ServerGone; }

QString failedSaveText(const QString& ownText, const AppError& cause) {
    const QString said = cause.description().trimmed();
    // A save its user stopped did not fail: the stop's own words tell what was stored.
    if (cause.number() == ErrorNumber::Cancelled && !said.isEmpty())
        return said;
    if (said.isEmpty() || said == ownText.trimmed())
        return ownText;
    return ownText.trimmed() + QLatin1Char('\n') + said;
}

bool falseUnlessAnotherUsersSave(const char* operation, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const AppError& e) {
        if (toldPlainly(e) || e.number() == ErrorNumber::ChangedSinceRead)
            throw e.withSource(QString::fromUtf8(operation) + QStringLiteral(", ZOREngine"));
        return false;
    }
}

}  // namespace SaveClash
