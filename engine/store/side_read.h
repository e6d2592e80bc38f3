#pragma once

#include "engine/store/engine_core.h"

#include <functional>

class EngineHost;

// Reads a query's rows. goOn() answers false once the read is to stop (the user closed
// the progress display); the reader then ends soon, its rows unused.
using SideRows = std::function<void(QSqlQuery& query, const std::function<bool()>& goOn)>;

// Runs one statement on a read-only connection of its own to db's file or server (db's
// session settings with it), opened, used and closed on a thread of its own, while this
// thread yields to the host: the windows paint and a progress display can be closed.
// The rows are Qt SQL's, as db gives them; rows() reads them on that thread and must touch
// nothing the yields may change. The connection sees what is committed: with a
// transaction open on db, or a database in memory, or no second connection to be had,
// the statement runs here on db (inside a transaction the host served at pace, outside
// one without a turn: a command started then would run on db mid-read).
// A close of a progress display (the host's cancel flag) stops the statement where it
// is and ends the read false. whileWaiting, when given, runs at every turn (a late
// progress display opens there); beforeReadingHere, when given, runs before the statement
// would run on db itself (work of db's own handle begun in whileWaiting ends there).
// Errors are raised here as Qt SQL raises them.
bool readBeside(EngineHost& host, QSqlDatabase db, const SqlDialect& dialect, bool transactionOpen,
                const SqlStatement& statement, const SideRows& rows, const std::function<void()>& whileWaiting = {},
                const std::function<void()>& beforeReadingHere = {});

// One statement of readAllBeside and the reader of its rows.
struct SideRead {
    SqlStatement statement;
    SideRows rows;
};

// readBeside for several statements at once, each on a connection and a thread of its
// own, so that the reads take as long as the longest of them (one after the other where
// readBeside would read on db). A close stops them all and ends the read false; the
// first statement to fail stops the others and its error is raised.
bool readAllBeside(EngineHost& host, QSqlDatabase db, const SqlDialect& dialect, bool transactionOpen,
                   const QList<SideRead>& reads, const std::function<void()>& whileWaiting = {},
                   const std::function<void()>& beforeReadingHere = {});
