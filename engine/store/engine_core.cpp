#include "engine/store/engine_core.h"

#include "engine/store/engine_host.h"
#include "engine/store/record_locks.h"
#include "engine/store/schema_upgrade.h"
#include "engine/store/transaction_gate.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace {

int errorNumber(const QSqlError& error) {
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    return ok ? native : 1000 + int(error.type());
}

AppError fromSqlError(const QSqlError& error, const QString& statement = {}) {
    if (std::optional<AppError> clash = SaveClash::fromCode(error.nativeErrorCode()))
        return *clash;
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    Q_UNUSED(statement);
    return AppError(errorNumber(error), text);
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
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        if (it.value() < TransactionGate::depth())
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

AppError failed(QSqlQuery& query, const QSqlDatabase& db, const QString& text) {
    const AppError error = fromSqlError(query.lastError(), text);
    query.finish();
    if (openTransactions().contains(db.connectionName()))
        failedInTransaction()[db.connectionName()].append(query);
    return error;
}

// Ends a transaction's work: the kept failed statements go after the rollback or commit.
void releaseFailed(const QString& connection) { failedInTransaction().remove(connection); }

}  // namespace

QSqlQuery execStatement(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString text = dialect.prepare(statement.text);
    if (statement.params.isEmpty()) {
        if (!query.exec(text))
            throw failed(query, db, text);
        return query;
    }
    if (!query.prepare(text))
        throw failed(query, db, text);
    for (const QVariant& value : statement.params)
        query.addBindValue(dialect.bindValue(value));
    if (!query.exec())
        throw failed(query, db, text);
    return query;
}

QSqlQuery Transaction::exec(const SqlStatement& statement) { return execStatement(db_, dialect_, statement); }

EngineCore::EngineCore(const EngineContext& context) : context_(context) {}

const SqlDialect& EngineCore::dialect() const {
    const ConnectionParts parts = ParseConnectionString(context_.connString, false);
    return SqlDialect::forKind(parts[PartProvider] == ProviderPostgreSQL ? SqlDialect::Kind::PostgreSQL
                                                                         : SqlDialect::Kind::SQLite);
}

EngineHost& EngineCore::host() const { return context_.hostOrSilent(); }

QSqlDatabase EngineCore::connection() const {
    refuseWhileAnotherWorks();
    QSqlDatabase db = Connections::pooled(context_.connString, context_.passwords);
    SchemaUpgrade::onOpen(db, dialect());
    return db;
}

bool EngineCore::DataReader(const SqlStatement& statement, QSqlQuery& rs) const {
    if (statement.isEmpty())
        return false;
    return guarded("DataReader", [&] {
        rs = execStatement(connection(), dialect(), statement);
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
    QSqlQuery rs;
    if (!DataReader(statement, rs))
        return {};
    return QueryResult::fromQuery(rs, spareRow);
}

QVariant EngineCore::readValue(const SqlStatement& statement) const {
    QSqlQuery rs;
    if (!DataReader(statement, rs) || !rs.isSelect() || !rs.next())
        return {};
    return rs.value(0);
}

bool EngineCore::inOpenTransaction() const {
    return openTransactions().contains(Connections::pooled(context_.connString, context_.passwords).connectionName());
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
    QSqlDatabase db = connection();
    Transaction tx(db, dialect());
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
    Transaction tx(db, dialect());
    const QString name = db.connectionName();
    {
        QSqlQuery begin(db);
        if (!begin.exec(dialect().beginWrite()))
            throw fromSqlError(begin.lastError());
    }
    // The begin may have waited for another program that meanwhile replaced the file.
    try {
        Connections::ensureNotReplaced(db);
    } catch (const AppError&) {
        db.rollback();
        throw;
    }
    openTransactions().insert(name, TransactionGate::depth());
    try {
        work(tx);
    } catch (...) {
        openTransactions().remove(name);
        db.rollback();
        releaseFailed(name);
        throw;
    }
    openTransactions().remove(name);
    if (!db.commit()) {
        const AppError error = fromSqlError(db.lastError());
        db.rollback();
        releaseFailed(name);
        throw error;
    }
    releaseFailed(name);
}
