#pragma once

#include "engine/store/engine_context.h"
#include "engine/store/query_result.h"
#include "engine/store/sql_dialect.h"
#include "platform/core/app_error.h"
#include "platform/db/save_bound.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <optional>

class EngineHost;
class NativeRow;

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
    // host: the one the statements of the windows' thread wait through (besideTheWindows).
    Transaction(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host = nullptr)
        : db_(std::move(db)), dialect_(dialect), host_(host) {}
    QSqlQuery exec(const SqlStatement& statement);  // throws AppError
    const SqlDialect& dialect() const { return dialect_; }
    QSqlDatabase database() const { return db_; }
    EngineHost* host() const { return host_; }

private:
    QSqlDatabase db_;
    const SqlDialect& dialect_;
    EngineHost* host_;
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
    // readRows beside the event loop, each statement where ReadPlace puts it: on a side
    // connection of its own, all at once in works of whileStepping, while the screens
    // have their turns; inside a transaction (whose writes they must see), on a database
    // in memory, or where no side connection is to be had, here, without a turn. Their
    // results in their order, or no value when the user closed the progress display
    // meanwhile (a close breaks into the statements). The first statement to fail stops
    // the others and its error is raised. whileWaiting, when given, runs at every turn.
    std::optional<QList<QueryResult>> readRowsBeside(const QList<SqlStatement>& statements, bool spareRow = false,
                                                     const std::function<void()>& whileWaiting = {}) const;
    std::optional<QueryResult> readRowsBeside(const SqlStatement& statement, bool spareRow = false,
                                              const std::function<void()>& whileWaiting = {}) const;
    // Each row of statement to row() in order, read as readRowsBeside reads (row() then
    // runs in the work, beside the event loop); row() answers false to stop. False when
    // the user closed the progress display meanwhile.
    bool eachRowBeside(const SqlStatement& statement, const std::function<bool(const QSqlQuery&)>& row,
                       const std::function<void()>& whileWaiting = {}) const;
    // The C library's rows of statement (nativeRead) to row() in a work of whileStepping,
    // batch rows a step, while the screens have their turns, where ReadPlace puts it:
    // outside a transaction on a side connection, inside one on the run's own handle
    // (other commands are refused meanwhile); on a database in memory, or where no side
    // connection is to be had, here without a turn. row() and then after(), when given, run in the work; once the
    // work is asked to stop, row() is called no more and after() not at all. turned is
    // whileStepping's. False when stopped.
    bool eachNativeRowBeside(const SqlStatement& statement, int batch, const std::function<void(const NativeRow&)>& row,
                             const std::function<void()>& after, const std::function<bool()>& turned) const;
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
        // An operation is a command: its file waits share one bound, those of the
        // operations it runs too.
        const CommandBound waits;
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
    // The reads of readRowsBeside and eachRowBeside: rows[i] reads the rows of
    // statements[i] until its goOn() answers false.
    using RowsReader = std::function<void(QSqlQuery& query, const std::function<bool()>& goOn)>;
    // One outermost transaction of inTransaction on db: begun, work run, committed.
    void transaction(QSqlDatabase db, const std::function<void(Transaction&)>& work) const;
    bool readBeside(const QList<SqlStatement>& statements, const QList<RowsReader>& rows,
                    const std::function<void()>& whileWaiting) const;

    const EngineContext& context_;
};

// Executes a statement on a connection with the dialect's rewriting and binding; on the
// windows' thread with a host, beside the event loop (besideTheWindows), and then a
// server's rows come whole with it. Throws AppError with the driver's number and text.
QSqlQuery execStatement(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement,
                        EngineHost* host = nullptr);
