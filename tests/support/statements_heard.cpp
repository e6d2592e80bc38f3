#include "tests/support/statements_heard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace {

std::atomic<void (*)(const char*)> g_listener{nullptr};

// The libraries enter their own entry points too (PQexec sends with PQsendQuery,
// sqlite3_exec steps with sqlite3_step): a statement is told once, at the outermost.
thread_local int t_inside = 0;

struct Heard {
    explicit Heard(const char* statement) {
        if (t_inside++ == 0 && statement)
            if (auto* listener = g_listener.load())
                listener(statement);
    }
    ~Heard() { --t_inside; }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
};

// What a library does inside the making of a statement (SQLite reads its schema with a
// statement of its own) belongs to the statement, told when it runs.
struct Making : Heard {
    Making() : Heard(nullptr) {}
};

std::string prepared(const char* name) { return std::string("the prepared statement \"") + (name ? name : "") + "\""; }

// The library's own function of that name, the one this program's stands in front of.
template <class F>
F next(F, const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "The test program finds no %s in the libraries it is linked with.\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(found);
}

}  // namespace

namespace StatementsHeard {
void listen(void (*listener)(const char* statement)) { g_listener = listener; }
}  // namespace StatementsHeard

// The entry points, with the libraries' own signatures. Each test program exports them
// (tests/CMakeLists.txt), so that a library loaded later binds to them first.

PGresult* PQexec(PGconn* conn, const char* query) {
    static const auto library = next(&PQexec, "PQexec");
    const Heard heard(query);
    return library(conn, query);
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
    static const auto library = next(&PQexecParams, "PQexecParams");
    const Heard heard(command);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
    static const auto library = next(&PQprepare, "PQprepare");
    const Heard heard(query);
    return library(conn, stmtName, query, nParams, paramTypes);
}

PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat) {
    static const auto library = next(&PQexecPrepared, "PQexecPrepared");
    const Heard heard(prepared(stmtName).c_str());
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendQuery(PGconn* conn, const char* query) {
    static const auto library = next(&PQsendQuery, "PQsendQuery");
    const Heard heard(query);
    return library(conn, query);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat) {
    static const auto library = next(&PQsendQueryParams, "PQsendQueryParams");
    const Heard heard(command);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
    static const auto library = next(&PQsendPrepare, "PQsendPrepare");
    const Heard heard(query);
    return library(conn, stmtName, query, nParams, paramTypes);
}

int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
    static const auto library = next(&PQsendQueryPrepared, "PQsendQueryPrepared");
    const Heard heard(prepared(stmtName).c_str());
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQdescribePrepared(PGconn* conn, const char* stmt) {
    static const auto library = next(&PQdescribePrepared, "PQdescribePrepared");
    const Heard heard(("a description of " + prepared(stmt)).c_str());
    return library(conn, stmt);
}

PGresult* PQdescribePortal(PGconn* conn, const char* portal) {
    static const auto library = next(&PQdescribePortal, "PQdescribePortal");
    const Heard heard("a description of a portal");
    return library(conn, portal);
}

int PQsendDescribePrepared(PGconn* conn, const char* stmt) {
    static const auto library = next(&PQsendDescribePrepared, "PQsendDescribePrepared");
    const Heard heard(("a description of " + prepared(stmt)).c_str());
    return library(conn, stmt);
}

int PQsendDescribePortal(PGconn* conn, const char* portal) {
    static const auto library = next(&PQsendDescribePortal, "PQsendDescribePortal");
    const Heard heard("a description of a portal");
    return library(conn, portal);
}

// What waits on the server after a statement was sent: its results, its rows of a copy,
// a copy's data and end; and the connects, pings and resets that wait on it too.

PGresult* PQgetResult(PGconn* conn) {
    static const auto library = next(&PQgetResult, "PQgetResult");
    // With no command under way it answers at once (Qt's driver asks so when a query goes).
    if (PQtransactionStatus(conn) != PQTRANS_ACTIVE)
        return library(conn);
    const Heard heard("a wait for a statement's result (PQgetResult)");
    return library(conn);
}

int PQgetCopyData(PGconn* conn, char** buffer, int async) {
    static const auto library = next(&PQgetCopyData, "PQgetCopyData");
    const Heard heard("a wait for a copy's rows (PQgetCopyData)");
    return library(conn, buffer, async);
}

int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
    static const auto library = next(&PQputCopyData, "PQputCopyData");
    const Heard heard("a copy's rows sent (PQputCopyData)");
    return library(conn, buffer, nbytes);
}

int PQputCopyEnd(PGconn* conn, const char* errormsg) {
    static const auto library = next(&PQputCopyEnd, "PQputCopyEnd");
    const Heard heard("a copy's end sent (PQputCopyEnd)");
    return library(conn, errormsg);
}

PGPing PQping(const char* conninfo) {
    static const auto library = next(&PQping, "PQping");
    const Heard heard("a ping of the server (PQping)");
    return library(conninfo);
}

PGPing PQpingParams(const char* const* keywords, const char* const* values, int expand_dbname) {
    static const auto library = next(&PQpingParams, "PQpingParams");
    const Heard heard("a ping of the server (PQpingParams)");
    return library(keywords, values, expand_dbname);
}

void PQreset(PGconn* conn) {
    static const auto library = next(&PQreset, "PQreset");
    const Heard heard("a connection reset (PQreset)");
    library(conn);
}

PGconn* PQconnectdb(const char* conninfo) {
    static const auto library = next(&PQconnectdb, "PQconnectdb");
    const Heard heard("a connect to the server (PQconnectdb)");
    return library(conninfo);
}

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
    static const auto library = next(&PQconnectdbParams, "PQconnectdbParams");
    const Heard heard("a connect to the server (PQconnectdbParams)");
    return library(keywords, values, expand_dbname);
}

int PQcancel(PGcancel* cancel, char* errbuf, int errbufsize) {
    static const auto library = next(&PQcancel, "PQcancel");
    const Heard heard("a cancel request to the server (PQcancel)");
    return library(cancel, errbuf, errbufsize);
}

int sqlite3_step(sqlite3_stmt* statement) {
    static const auto library = next(&sqlite3_step, "sqlite3_step");
    // A statement under way reads its next row, which waits on the file as its first did.
    if (sqlite3_stmt_busy(statement)) {
        const std::string row =
            std::string("the next row of ") + (sqlite3_sql(statement) ? sqlite3_sql(statement) : "");
        const Heard heard(row.c_str());
        return library(statement);
    }
    const Heard heard(sqlite3_sql(statement));
    return library(statement);
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** errmsg) {
    static const auto library = next(&sqlite3_exec, "sqlite3_exec");
    const Heard heard(sql);
    return library(db, sql, callback, argument, errmsg);
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail) {
    static const auto library = next(&sqlite3_prepare_v2, "sqlite3_prepare_v2");
    const Making making;
    return library(db, sql, bytes, statement, tail);
}

int sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned flags, sqlite3_stmt** statement,
                       const char** tail) {
    static const auto library = next(&sqlite3_prepare_v3, "sqlite3_prepare_v3");
    const Making making;
    return library(db, sql, bytes, flags, statement, tail);
}

int sqlite3_prepare16_v2(sqlite3* db, const void* sql, int bytes, sqlite3_stmt** statement, const void** tail) {
    static const auto library = next(&sqlite3_prepare16_v2, "sqlite3_prepare16_v2");
    const Making making;
    return library(db, sql, bytes, statement, tail);
}

int sqlite3_prepare16_v3(sqlite3* db, const void* sql, int bytes, unsigned flags, sqlite3_stmt** statement,
                         const void** tail) {
    static const auto library = next(&sqlite3_prepare16_v3, "sqlite3_prepare16_v3");
    const Making making;
    return library(db, sql, bytes, flags, statement, tail);
}

// A copy of a database's pages waits on its files as a statement does.
int sqlite3_backup_step(sqlite3_backup* backup, int pages) {
    static const auto library = next(&sqlite3_backup_step, "sqlite3_backup_step");
    const Heard heard("a copy of the database's pages (backup)");
    return library(backup, pages);
}
