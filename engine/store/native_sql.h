#pragma once

#include "engine/store/engine_core.h"
#include "engine/store/stepped_work.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <string_view>

// The compilation's hot paths on the database's own C library (sqlite3, libpq), on the
// very connection, and so in the very transaction, that Qt SQL holds: its driver
// handle gives the sqlite3* and the PGconn*. Values go between the library and typed
// rows with no QVariant per cell. Everything else goes through Qt SQL.

// One row of a native read. Its texts are valid until the next row.
class NativeRow {
public:
    virtual ~NativeRow() = default;
    virtual bool isNull(int column) const = 0;
    virtual long long toInt(int column) const = 0;        // 0 for Null
    virtual double toDouble(int column) const = 0;        // 0 for Null
    virtual bool toBool(int column) const = 0;            // false for Null
    virtual std::string_view text(int column) const = 0;  // UTF-8; empty for Null
    QString toString(int column) const;                   // a null QString for Null
};

// Reads every row of a statement (its '?' take the params: numbers, Booleans, dates,
// texts). On PostgreSQL the rows stream through COPY (SELECT ...) TO STDOUT, which takes
// no parameters: the params become literals there, texts quoted by libpq. Errors are
// raised as the Qt SQL layer raises them: the database's number and text.
// With a host, on the windows' thread, the read runs beside it (besideTheWindows), row()
// there too.
void nativeRead(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row, EngineHost* host = nullptr);

// db's own handle in the database's C library (sqlite3*, PGconn*), taken on db's thread.
// The handle may be driven on another thread while db's thread leaves db alone (inside
// a run's transaction, where other commands are refused: see whileStepping).
class NativeHandle {
public:
    NativeHandle(QSqlDatabase db, const SqlDialect& dialect);
    const SqlDialect& dialect() const { return dialect_; }
    void* handle() const { return handle_; }  // sqlite3* or PGconn*

private:
    const SqlDialect& dialect_;
    void* handle_;
};

// nativeRead on a handle taken before.
void nativeRead(const NativeHandle& db, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row);

// Runs statements that return no rows, in order, on the handle (inside the transaction
// it has open). The first error is raised as nativeRead raises it.
void nativeExec(const NativeHandle& db, const QList<SqlStatement>& statements);

// Commits what the transaction open on the handle holds, and opens the next one
// (beginWrite) for the rest of the caller's transaction: a long run keeps what it wrote
// part by part. Where another connection's read holds the database file (SQLite), the
// commit waits for it as every statement of the file waits (within the command's bound,
// ended by a stop); a commit that fails raises its error and the transaction stays
// open with what it holds.
void nativeCommitAndBegin(const NativeHandle& db);
// Whether the statement running on the handle waits now for another connection's lock
// on the file (false on a server).
bool nativeWaitsForLock(const NativeHandle& db);

// Stops the statement running on db's handle from any other thread (the statement is
// then refused with the database's error). Gone before db closes.
class NativeInterrupt {
public:
    explicit NativeInterrupt(const NativeHandle& db);
    ~NativeInterrupt();
    NativeInterrupt(const NativeInterrupt&) = delete;
    NativeInterrupt& operator=(const NativeInterrupt&) = delete;
    void operator()() const;

private:
    struct Request;
    bool postgres_;
    void* handle_;                      // sqlite3* or PGconn*
    std::shared_ptr<Request> request_;  // a server's cancel request, kept by one under way
};

// How a wait on a statement of db's (text: its SQL) is broken into, cut and its server
// probed, for besideTheWindows. Made on db's thread while the statement runs beside it.
StatementWait waitOn(const QSqlDatabase& db, const QString& text);
// The same for a statement on a handle taken before, made on the thread that runs it.
StatementWait waitOn(const NativeHandle& db, const QString& text);

// Whether the server of target answers a new connection's first words (waits two seconds
// at most), asked as target's login of target's database: the probe of a wait that has
// no connection of its own yet (a connect).
std::function<bool()> serverAnswersAt(const DatabaseTarget& target);

// The values of one row to write, given in column order.
class NativeValues {
public:
    virtual ~NativeValues() = default;
    virtual void null() = 0;
    virtual void integer(long long value) = 0;
    virtual void real(double value) = 0;
    virtual void boolean(bool value) = 0;
    virtual void text(std::string_view utf8) = 0;
    virtual void date(const QDate& value) = 0;           // as the kind stores dates
    virtual void timestamp(const QDateTime& value) = 0;  // as the kind stores time stamps

    // A null QString is stored as Null, as Qt SQL binds it.
    void text(const QString& value) {
        if (value.isNull())
            return null();
        const QByteArray b = value.toUtf8();
        text(std::string_view(b.constData(), size_t(b.size())));
    }
};

// Inserts rows into one table inside the open transaction tx: one prepared statement on
// SQLite, COPY ... FROM STDIN on PostgreSQL. row(i, values) gives the values of row i in
// the order of columns. The table and column names are the program's own, never outside
// text. A refused row raises the database's error under its number, as Qt SQL's
// statements do; the caller's transaction then takes back everything. On the windows' thread it runs beside it, as
// the transaction's statements do.
void nativeInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row);
// The same on tx's handle taken before (in a work of whileStepping).
void nativeInsert(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row);
