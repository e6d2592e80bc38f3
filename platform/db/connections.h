#pragma once

#include "platform/db/database_target.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

class PasswordSource;

// Connections to the working database. One connection per connection string and
// thread is opened on first use and kept, so a statement that reads back a new key
// runs on the connection of its insert, and SQLite never locks itself out.
namespace Connections {

// While a connection of a thread is being opened (a server's password may be awaited
// in a loop of the event loop's own: the keyring, the user; its connect beside the
// event loop, through a ConnectWait), every other look-up,
// opening or copy of a connection on that thread is refused with an AppError
// (ErrorNumber::Refused): a command the user started in that wait does nothing.

// How the connect to a server (the network's part of an opening, after the password)
// is waited on; empty: on this thread. wait(target, waitForIt, giveUp) runs waitForIt,
// which returns once the connect has ended or once giveUp() is called (from any
// thread); target is the server, database and login connected to (whatever asks the
// server meanwhile whether it answers asks as that login). A connect given up goes on
// alone to its end and closes what it made; the opening then raises what wait raised,
// or a Cancelled AppError, nothing kept.
using ConnectWait = std::function<void(const DatabaseTarget& target, const std::function<void()>& waitForIt,
                                       const std::function<void()>& giveUp)>;

// The kept connection for this connection string; opens it when needed. A database
// file that another program has replaced since (a copy renamed over it, say) is opened
// afresh; a transaction still open on the old file is refused with an
// AppError that says the database was replaced, as is everything else that goes wrong.
QSqlDatabase pooled(const QString& connection, PasswordSource* passwords, const ConnectWait& wait = {});

// For a kept connection with no transaction open: when its server ended it meanwhile (a
// restart), it is closed and forgotten, db left empty, so that the next pooled() opens it
// afresh. True when so. A connection that breaks inside a transaction is left as it is:
// that command ends with its message.
bool dropIfEnded(QSqlDatabase& db);

// The name of this thread's kept server connection for the string when its driver has
// closed it on the server's end (a stop, a crash); empty otherwise. The next pooled()
// opens it afresh.
QString closedByServer(const QString& connection);

// For a kept connection that has just begun a transaction: throws the AppError of
// pooled() when its file was replaced meanwhile, so nothing is written to the old one.
void ensureNotReplaced(const QSqlDatabase& db);

// A connection of its own, closed by the caller (close()).
QSqlDatabase open(const DatabaseTarget& target, PasswordSource* passwords, const QString& name,
                  const ConnectWait& wait = {});

// A connection of its own under the name, with the settings of the connection named
// other; not yet open. Made on the thread that uses it. Closed by the caller.
QSqlDatabase clone(const QString& other, const QString& name);

// Opens a connection clone() made, on its thread; a server's connect waits through wait
// as open()'s does (a connect given up raises its Cancelled AppError). False when it
// could not be opened.
bool openClone(QSqlDatabase& db, const ConnectWait& wait = {});

// Closes the connection of its own of that name and forgets the name; the caller keeps
// no copy of it. Nothing when there is none.
void close(const QString& name);
// An empty query, to be given one later. Qt's own default query looks its default
// connection up in the list of names; made here, under the lock that list is kept with.
QSqlQuery emptyQuery();

// Opens a connection of its own, runs the statement when one is given (at most ten
// seconds on a server) and closes it again: a connection test, or a statement that
// cannot run in a transaction (CREATE DATABASE). Throws AppError.
// Its connect waits through wait, as open()'s does.
void runOnce(const DatabaseTarget& target, PasswordSource* passwords, const QString& statement = {},
             const ConnectWait& wait = {});

// Whether this thread is opening a connection now, whose login runs statements of its
// own (the server's settings): the test builds' check that no statement runs on the
// windows' thread lets those be.
bool openingNow();

// Closes the kept connections of this string (before a file is replaced or a server
// database dropped); all of them when the string is empty.
void release(const QString& connection = {});

}  // namespace Connections
