#include "engine/store/engine_core.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "engine/store/schema_upgrade.h"
#include "platform/core/transaction_gate.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

int errorNumber(const QSqlError& error) {
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    return ok ? native : 1000 + int(error.type());
}

// Whether error on db tells that a server connection has ended: the connection says so,
// or the client library gave its own text without the server's code (a write that
// failed leaves the connection's status as it was until its next read).
bool connectionEnded(const QSqlDatabase& db, const QSqlError& error) {
    if (!db.isValid() || db.driverName() != QLatin1String("QPSQL"))
        return false;
    const bool libraryOwn = error.nativeErrorCode().isEmpty() && !error.databaseText().trimmed().isEmpty();
    // The driver closes a connection its server ended.
    if (libraryOwn || !db.isOpen())
        return true;
    const QVariant handle = db.driver()->handle();
    if (!QByteArray(handle.typeName()).contains("conn*"))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

// A server's message as the user reads it: its first line, without the severity the
// library puts before it ("ERROR:  ") nor the lines of context and the code after it.
QString primaryMessage(const QString& text) {
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"})
        if (line.startsWith(QLatin1String(severity)))
            line = line.mid(int(qstrlen(severity))).trimmed();
    return line.isEmpty() ? text.trimmed() : line;
}

// The file db is open on; null for a server or a closed connection.
sqlite3* fileOf(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

AppError fromSqlError(const QSqlError& error, const QString& statement = {}, const QSqlDatabase& db = {}) {
    bool number = false;
    const int rc = error.nativeErrorCode().toInt(&number);
    if (sqlite3* file = fileOf(db); file && number)
        if (std::optional<AppError> held = SaveClash::fromFile(file, rc, onlyReads(statement)))
            return *held;
    if (std::optional<AppError> plain =
            SaveClash::fromCode(error.nativeErrorCode(), statement, connectionEnded(db, error)))
        return *plain;
    QString text = primaryMessage(error.databaseText());
    if (text.isEmpty())
        text = error.text().trimmed();
    return SaveClash::asGiven(errorNumber(error), text, error.nativeErrorCode());
}

// Connections of this thread that are inside a transaction now (nested work joins it),
// with the depth in the event loop's turns at which each was opened.
QHash<QString, int>& openTransactions() {
    thread_local QHash<QString, int> open;
    return open;
}

// A command that a turn of the event loop started while a transaction of this thread
// was open is another command, not a part of that transaction's work. On the kept
// connection it would write into that transaction (and be undone or kept with it), or
// break into a stream the transaction is writing; on another connection it would wait
// for ever on the transaction's locks, which this very thread holds. It is refused.
void refuseWhileAnotherWorks() {
    const QHash<QString, int>& open = openTransactions();
    bool refused = TransactionGate::statementBesideBelow();
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        refused = refused || it.value() < TransactionGate::depth();
    if (refused)
        throw AppError(ErrorNumber::Refused, QString::fromUtf8(TransactionGate::busyText()));
}

// Failed statements of a transaction, kept until it is rolled back. On PostgreSQL a
// prepared statement is deallocated when its query goes; in a transaction that a failed
// statement has aborted the server refuses that ("Unable to free statement") and the
// statement would stay on the pooled connection. After the rollback it goes cleanly.
QHash<QString, QList<QSqlQuery>>& failedInTransaction() {
    thread_local QHash<QString, QList<QSqlQuery>> queries;
    return queries;
}

// The same for the prepared statements execStatement makes itself (execPreparedHere):
// their names, deallocated after the rollback.
QHash<QString, QStringList>& preparedInTransaction() {
    thread_local QHash<QString, QStringList> names;
    return names;
}

AppError failed(QSqlQuery& query, const QSqlDatabase& db, const QString& text) {
    const AppError error = fromSqlError(query.lastError(), text, db);
    query.finish();
    if (openTransactions().contains(db.connectionName()))
        failedInTransaction()[db.connectionName()].append(query);
    return error;
}

// The statement's '?' as $1, $2, … outside quoted texts and names, as the server's
// driver numbers them.
QString numberedPlaceholders(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    QChar closing;
    int number = 0;
    for (const QChar c : text) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                closing = c;
            out += c;
        }
    }
    return out;
}

// A server's statement with parameters, run as the server's driver runs a prepared query
// (PREPARE, then EXECUTE with the values written by the driver), its rows in query; but
// deallocated here at once, beside the windows: the driver deallocates a prepared query
// of its own when the query goes, which is on the windows' thread. After a failure inside
// a transaction the server refuses the deallocation until the transaction ends; the
// prepared statement then stays with the session, under a name used once.
bool execPreparedHere(QSqlQuery& query, const QSqlDatabase& db, const SqlDialect& dialect, const QString& text,
                      const QVariantList& params, QString& left) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("vad_statement_%1").arg(++counter);
    if (!query.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numberedPlaceholders(text))))
        return false;
    QStringList values;
    for (const QVariant& param : params) {
        const QVariant value = dialect.bindValue(param);
        QSqlField field(QString(), value.metaType());
        if (!value.isNull())
            field.setValue(value);
        values << db.driver()->formatValue(field);
    }
    const bool done = query.exec(QStringLiteral("EXECUTE %1 (%2)").arg(name, values.join(QStringLiteral(", "))));
    if (!QSqlQuery(db).exec(QStringLiteral("DEALLOCATE ") + name))
        left = name;
    return done;
}

// A server's connect on the windows' thread waits beside them, as their statements do.
Connections::ConnectWait connectWait(EngineHost& host) {
    return onTheWindowsThread() ? connectingBeside(&host) : nullptr;
}

}  // namespace

QSqlQuery execStatement(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement, EngineHost* host) {
    const QString text = dialect.prepare(statement.text);
    QSqlQuery query(db);
    bool done = false;
    QString leftPrepared;
    const bool postgres = dialect.kind() == SqlDialect::Kind::PostgreSQL;
    // So too in a watched work: a server's rows read one at a time after the statement
    // would wait where no Cancel or bound reaches.
    const bool wholeRows = (host && onTheWindowsThread()) || (postgres && roundTripsWatchedHere());
    besideTheWindows(
        host, [&] { return waitOn(db, text); },
        [&] {
            query = QSqlQuery(db);
            // Beside the windows, the rows come whole with the statement: a server's or a
            // file's rows one at a time would be read on the windows' thread.
            query.setForwardOnly(!wholeRows);
            if (statement.params.isEmpty()) {
                done = query.exec(text);
            } else if (wholeRows && postgres) {
                done = execPreparedHere(query, db, dialect, text, statement.params, leftPrepared);
            } else if (query.prepare(text)) {
                for (const QVariant& value : statement.params)
                    query.addBindValue(dialect.bindValue(value));
                done = query.exec();
            }
            // The server's driver looks up the tables of a result's columns the first
            // time its fields are asked for, with a statement: here, not on the windows'
            // thread (the driver keeps what it found).
            if (done && wholeRows && postgres)
                query.record();
            // A file's rows are stepped here, kept by the query, and read from memory after.
            if (done && wholeRows && !postgres && query.isSelect()) {
                query.last();
                query.seek(-1);
            }
        });
    if (!leftPrepared.isEmpty() && openTransactions().contains(db.connectionName()))
        preparedInTransaction()[db.connectionName()].append(leftPrepared);
    if (!done)
        throw failed(query, db, text);
    return query;
}

QSqlQuery Transaction::exec(const SqlStatement& statement) { return execStatement(db_, dialect_, statement, host_); }

EngineCore::EngineCore(const EngineContext& context) : context_(context) {}

const SqlDialect& EngineCore::dialect() const {
    const ConnectionParts parts = ParseConnectionString(context_.connString, false);
    return SqlDialect::forKind(parts[PartProvider] == ProviderPostgreSQL ? SqlDialect::Kind::PostgreSQL
                                                                         : SqlDialect::Kind::SQLite);
}

EngineHost& EngineCore::host() const { return context_.hostOrSilent(); }

QSqlDatabase EngineCore::connection() const {
    refuseWhileAnotherWorks();
    const Connections::ConnectWait wait = connectWait(host());
    // A connection its server ended, closed by the driver in an earlier statement or found
    // ended while it stood idle (a restart): opened again, once. A server that does not
    // answer the new connection has gone, during this command.
    const auto openedAgain = [&] {
        try {
            return Connections::pooled(context_.connString, context_.passwords, wait);
        } catch (const AppError& e) {
            // A server silent through the connect is told so, never as closed.
            if (e.number() != ErrorNumber::Connection || toldServerSilent(e))
                throw;
            throw SaveClash::serverGone();
        }
    };
    QSqlDatabase db;
    if (const QString ended = Connections::closedByServer(context_.connString); ended.isEmpty())
        db = Connections::pooled(context_.connString, context_.passwords, wait);
    else if (openTransactions().contains(ended))
        throw SaveClash::serverGone();  // its transaction ended with it
    else
        db = openedAgain();
    if (!openTransactions().contains(db.connectionName()) && Connections::dropIfEnded(db))
        db = openedAgain();
    SchemaUpgrade::onOpen(db, dialect(), &host());
    return db;
}

bool EngineCore::DataReader(const SqlStatement& statement, QSqlQuery& rs) const {
    if (statement.isEmpty())
        return false;
    return guarded("DataReader", [&] {
        rs = execStatement(connection(), dialect(), statement, &host());
        return true;
    });
}

bool EngineCore::DataCommand(const SqlStatement& first, const SqlStatement& second, const SqlStatement& third) const {
    if (first.isEmpty())
        return false;
    return guarded("DataCommand", [&] {
        inTransaction([&](Transaction& tx) {
            for (const SqlStatement* s : {&first, &second, &third})
                if (!s->isEmpty())
                    tx.exec(*s);
        });
        return true;
    });
}

QueryResult EngineCore::readRows(const SqlStatement& statement, bool spareRow) const {
    QSqlQuery rs = Connections::emptyQuery();
    if (!DataReader(statement, rs))
        return {};
    return QueryResult::fromQuery(rs, spareRow);
}

QVariant EngineCore::readValue(const SqlStatement& statement) const {
    QSqlQuery rs = Connections::emptyQuery();
    if (!DataReader(statement, rs) || !rs.isSelect() || !rs.next())
        return {};
    return rs.value(0);
}

bool EngineCore::inOpenTransaction() const {
    return openTransactions().contains(
        Connections::pooled(context_.connString, context_.passwords, connectWait(host())).connectionName());
}

bool EngineCore::allOrNothing(const std::function<bool()>& work) const {
    struct Undo {};
    try {
        inTransaction([&](Transaction&) {
            if (!work())
                throw Undo{};
        });
    } catch (const Undo&) {
        return false;
    }
    return true;
}

void EngineCore::inTransaction(const std::function<void(Transaction&)>& work) const {
    // Its begin, work, commit and rollback are one command's: one bound for their waits.
    const CommandBound waits;
    QSqlDatabase db = connection();
    Transaction tx(db, dialect(), &host());
    if (openTransactions().contains(db.connectionName())) {
        work(tx);
        return;
    }
    // Two saves that stood in each other's way (a deadlock, a row both inserted at once)
    // are tried once more from the start: the locks, in one order, mostly keep them apart,
    // and the retry's own check then names a record the other stored.
    try {
        transaction(db, work);
    } catch (const AppError& e) {
        if (!SaveClash::worthRetrying(e))
            throw;
        transaction(db, work);
    }
}

void EngineCore::transaction(QSqlDatabase db, const std::function<void(Transaction&)>& work) const {
    Transaction tx(db, dialect(), &host());
    const QString name = db.connectionName();
    EngineHost* waiter = &host();
    // The transaction's own statements, beside the windows as every other statement is.
    auto onDb = [&](const QString& text, const std::function<bool()>& statement) {
        bool done = false;
        besideTheWindows(
            waiter, [&] { return waitOn(db, text); }, [&] { done = statement(); });
        return done;
    };
    // A rollback after a failure: the failure is what the user reads.
    auto rollback = [&] {
        try {
            onDb(QStringLiteral("ROLLBACK"), [&] { return db.rollback(); });
        } catch (const AppError&) {
        }
    };
    // Ends the transaction's work: the failed statements kept go after the rollback or
    // commit, their deallocation beside the windows too.
    auto releaseFailed = [&] {
        QList<QSqlQuery> queries = failedInTransaction().take(name);
        const QStringList prepared = preparedInTransaction().take(name);
        if (queries.isEmpty() && prepared.isEmpty())
            return;
        try {
            onDb(QStringLiteral("DEALLOCATE"), [&] {
                queries.clear();
                for (const QString& statement : prepared)
                    QSqlQuery(db).exec(QStringLiteral("DEALLOCATE ") + statement);
                return true;
            });
        } catch (const AppError&) {
            // what stays with the session ends with it
        }
    };
    QSqlError beginError;
    if (!onDb(dialect().beginWrite(), [&] {
            QSqlQuery begin(db);
            const bool begun = begin.exec(dialect().beginWrite());
            beginError = begin.lastError();
            return begun;
        }))
        throw fromSqlError(beginError, {}, db);
    // The begin may have waited for another program that meanwhile replaced the file.
    try {
        Connections::ensureNotReplaced(db);
    } catch (const AppError&) {
        rollback();
        throw;
    }
    openTransactions().insert(name, TransactionGate::depth());
    RecordLocks::transactionBegins(name);
    try {
        work(tx);
    } catch (...) {
        openTransactions().remove(name);
        rollback();
        releaseFailed();
        throw;
    }
    openTransactions().remove(name);
    try {
        bool committed = false;
        QSqlError commitError;
        try {
            // On a file the commit runs as a statement: the driver's own commit keeps the
            // file's text of a refusal but not its code, which tells a busy file.
            if (!onDb(QStringLiteral("COMMIT"), [&] {
                    if (dialect().kind() != SqlDialect::Kind::SQLite) {
                        committed = db.commit();
                        commitError = db.lastError();
                        return committed;
                    }
                    QSqlQuery commit(db);
                    committed = commit.exec(QStringLiteral("COMMIT"));
                    commitError = commit.lastError();
                    return committed;
                }))
                throw fromSqlError(commitError, {}, db);
        } catch (const AppError& e) {
            // A stop that came once the commit had ended on the server stops nothing:
            // everything is stored, and the command tells it so.
            if (e.number() != ErrorNumber::Cancelled || !committed)
                throw;
        }
    } catch (const AppError&) {
        rollback();
        releaseFailed();
        throw;
    }
    releaseFailed();
}
