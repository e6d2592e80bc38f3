#pragma once

#include "engine/store/engine_core.h"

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
void nativeRead(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row);

// A read-only connection of its own beside db's, to the same database file (SQLite) or
// the same server, database and user with db's session settings (PostgreSQL), for a
// read that runs on another thread while db's goes on. It sees what is committed, as
// db does when no transaction is open on it. Opened and closed on db's thread; read()
// may run on one other thread at a time.
class NativeSideConnection {
public:
    // Null where there is none to be had (a database in memory, a refused connection):
    // the caller then reads on db.
    static std::unique_ptr<NativeSideConnection> open(QSqlDatabase db, const SqlDialect& dialect);
    ~NativeSideConnection();
    NativeSideConnection(const NativeSideConnection&) = delete;
    NativeSideConnection& operator=(const NativeSideConnection&) = delete;

    // nativeRead on this connection.
    void read(const SqlStatement& statement, const std::function<void(const NativeRow&)>& row) const;

private:
    NativeSideConnection(const SqlDialect& dialect, void* handle) : dialect_(dialect), handle_(handle) {}
    const SqlDialect& dialect_;
    void* handle_;  // sqlite3* or PGconn*
};

// Stops the statement running on db's connection from any other thread (the read is
// then refused with the database's error). Made on db's thread while db is open, and
// gone before db closes.
class NativeInterrupt {
public:
    NativeInterrupt(QSqlDatabase db, const SqlDialect& dialect);
    ~NativeInterrupt();
    NativeInterrupt(const NativeInterrupt&) = delete;
    NativeInterrupt& operator=(const NativeInterrupt&) = delete;
    void operator()() const;

private:
    bool postgres_;
    void* handle_;  // sqlite3* or PGcancel*
};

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
// text. A refused row raises (number General, the database's text); the caller's
// transaction then takes back everything.
void nativeInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row);

// Statements that return no rows, run in order by a thread of their own on the
// connection's handle, inside the transaction it has open, while this thread goes on
// with work that needs no database. Until finish() this thread leaves the connection
// alone (other commands are refused while its transaction is open). finish() waits and
// raises the first error as nativeRead raises it; going without finish() stops the work
// unfinished, and the caller's transaction must then be rolled back.
class NativeBackgroundExec {
public:
    NativeBackgroundExec(QSqlDatabase db, const SqlDialect& dialect, const QList<SqlStatement>& statements);
    ~NativeBackgroundExec();
    NativeBackgroundExec(const NativeBackgroundExec&) = delete;
    NativeBackgroundExec& operator=(const NativeBackgroundExec&) = delete;
    // whileWaiting, when given, runs again and again until the work is done.
    void finish(const std::function<void()>& whileWaiting = {});

private:
    struct Work;
    std::unique_ptr<Work> work_;
};
