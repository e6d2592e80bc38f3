#pragma once

#include "engine/store/engine_core.h"
#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"

#include <functional>
#include <optional>

// Where a side connection goes: db's file, or db's server, database and user with db's
// session settings. Taken on db's thread (the settings read beside the windows through
// host, as execStatement reads); copied freely.
class SideSource {
public:
    SideSource(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host);
    // False for a database in memory: no other connection sees it.
    bool available() const { return available_; }
    const SqlDialect& dialect() const { return dialect_; }

private:
    friend class SideConnection;
    QString connectionName_;
    const SqlDialect& dialect_;
    QList<SqlStatement> settings_;
    bool available_;
    EngineHost* host_;  // whose stop gives a connect up
};

// The one connection for reads beside a run: read-only on both kinds (a SQLite file
// opened read-only, a PostgreSQL session whose transactions are read-only), through Qt
// SQL's driver, so that a work reads Qt SQL's rows or, for millions of rows, the
// database's C library's on its handle. It sees what is committed, as the working
// connection does outside a transaction. Opened, used and closed on the one thread of a
// whileStepping work; a stop of that work breaks into its running statement.
class SideConnection {
public:
    // Opens it; isOpen() is false when none could be had (refused, or a session setting
    // refused): the caller then reads on the working connection. Its connect is a round
    // trip of the work's wait: a stop gives it up (AppError Cancelled).
    SideConnection(const SideSource& source, WorkSteps& steps);
    ~SideConnection();
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    bool isOpen() const { return open_; }
    // A statement's Qt SQL rows. Errors as execStatement raises them.
    QSqlQuery exec(const SqlStatement& statement) const;
    // nativeRead on this connection.
    void read(const SqlStatement& statement, const std::function<void(const NativeRow&)>& row) const;

private:
    const SideSource& source_;
    QString name_;
    QSqlDatabase db_;
    bool open_ = false;
    std::optional<NativeHandle> handle_;
    std::optional<NativeInterrupt> interrupt_;
    std::optional<WorkSteps::Interruptible> stopBreaksIn_;
};
