#pragma once

#include "engine/store/engine_context.h"
#include "engine/store/query_result.h"
#include "engine/store/sql_dialect.h"
#include "platform/core/app_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <optional>

class EngineHost;

// One statement with its bound values.
struct SqlStatement {
    QString text;
    QVariantList params;

    SqlStatement() = default;
    SqlStatement(const char* t) : text(QString::fromUtf8(t)) {}
    SqlStatement(QString t, QVariantList p = {}) : text(std::move(t)), params(std::move(p)) {}
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

// Runs statements on one connection inside one transaction; rolls back unless the
// work completes. Opened through EngineCore::inTransaction.
class Transaction {
public:
    Transaction(QSqlDatabase db, const SqlDialect& dialect) : db_(std::move(db)), dialect_(dialect) {}
    QSqlQuery exec(const SqlStatement& statement);  // throws AppError
    const SqlDialect& dialect() const { return dialect_; }
    QSqlDatabase database() const { return db_; }

private:
    QSqlDatabase db_;
    const SqlDialect& dialect_;
};

// The base of every part of the engine: the database layer that all SQL goes through.
class EngineCore {
public:
    explicit EngineCore(const EngineContext& context);
    virtual ~EngineCore() = default;

    const EngineContext& context() const { return context_; }
    const SqlDialect& dialect() const;
    EngineHost& host() const;

    // Runs the engine operations of one save in one transaction, so that a failure, an
    // exception leaving work or a kill leaves every table as it was. work returns false
    // to have it all undone (then so does this). It may yield to the screens; other
    // commands started meanwhile are refused until it ends.
    bool allOrNothing(const std::function<bool()>& work) const;

protected:
    // Opens a query on one statement: True with the query in rs, False for an empty
    // statement (rs untouched). Errors are raised with the source "DataReader, ZOREngine".
    bool DataReader(const SqlStatement& statement, QSqlQuery& rs) const;
    // Runs up to three statements in one transaction, all or nothing. False for an
    // empty first statement. Errors: source "DataCommand, ZOREngine".
    bool DataCommand(const SqlStatement& first, const SqlStatement& second = {}, const SqlStatement& third = {}) const;

    // The reading convention: every row, or Empty.
    QueryResult readRows(const SqlStatement& statement, bool spareRow = false) const;
    // The same, yielding to the host once per row read (long lists the screens wait on).
    QueryResult readRowsYielding(const SqlStatement& statement, bool spareRow = false) const;
    // The same, yielding every few hundredths of a second (long reads inside a run's own
    // transaction, where the screens only paint).
    QueryResult readRowsPaced(const SqlStatement& statement, bool spareRow = false) const;
    // readRows on a connection of its own on another thread while the screens have their
    // turns (readBeside, engine/store/side_read.h): no value when the user closed the
    // progress display meanwhile. whileWaiting, when given, runs at every turn.
    std::optional<QueryResult> readRowsBeside(const SqlStatement& statement, bool spareRow = false,
                                              const std::function<void()>& whileWaiting = {}) const;
    // The same for several statements at once, each on a connection of its own
    // (readAllBeside): their results in their order.
    std::optional<QList<QueryResult>> readAllRowsBeside(const QList<SqlStatement>& statements,
                                                        const std::function<void()>& whileWaiting = {}) const;
    // The same for tables the open transaction has not written, on the connection of its own
    // even inside the transaction, so that the transaction's own long work can go on meanwhile
    // on the working connection (begun in whileWaiting). beforeReadingHere ends that work
    // before the read would fall back to the working connection.
    std::optional<QueryResult> readRowsBesideOwnWork(const SqlStatement& statement, bool spareRow,
                                                     const std::function<void()>& whileWaiting,
                                                     const std::function<void()>& beforeReadingHere) const;
    // Each row of statement to row() on that other thread, in order; row() answers false to
    // stop. False when the user closed the progress display meanwhile. whileWaiting, when
    // given, runs at every turn.
    bool eachRowBeside(const SqlStatement& statement, const std::function<bool(const QSqlQuery&)>& row,
                       const std::function<void()>& whileWaiting = {}) const;
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant readValue(const SqlStatement& statement) const;

    // Runs work in one transaction on the working connection; nested calls join the
    // outer transaction. Errors propagate after the rollback.
    void inTransaction(const std::function<void(Transaction&)>& work) const;
    // Whether a transaction is open on the working connection now.
    bool inOpenTransaction() const;

    QSqlDatabase connection() const;

    // Runs f; an AppError leaving it is raised again with the source "<op>, ZOREngine".
    template <class F>
    auto guarded(const char* operation, F&& f) const -> decltype(f()) {
        return guardedAs(QString::fromUtf8(operation) + QStringLiteral(", ZOREngine"), std::forward<F>(f));
    }
    // The same with a source text of its own, for operations that report under another.
    template <class F>
    auto guardedAs(const QString& source, F&& f) const -> decltype(f()) {
        try {
            return f();
        } catch (const AppError& e) {
            throw e.withSource(source);
        }
    }

    // Named only by the parts' own constructors, which never build this virtual base:
    // the most derived class does, with the context. A class that leaves the context out
    // is refused by the compiler. Never defined.
    [[gnu::error("an engine class made without its context: call EngineCore(context)")]] EngineCore();

private:
    std::optional<QueryResult> rowsBeside(const SqlStatement& statement, bool spareRow, bool transactionOpen,
                                          const std::function<void()>& whileWaiting,
                                          const std::function<void()>& beforeReadingHere) const;

    const EngineContext& context_;
};

// Executes a statement on a connection with the dialect's rewriting and binding.
// Throws AppError with the driver's number and text.
QSqlQuery execStatement(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement);
