#pragma once

#include "engine/store/engine_core.h"
#include "platform/db/save_bound.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

struct sqlite3;

// The locks a command takes on the stored rows it is about to change, before its first
// write: every writer of stored rows takes them the same way, so that two saves of one
// record go one after the other and saves of different records never wait on each other.
//
// On a server each stored row is locked itself (SELECT … FOR UPDATE), in one order for
// every command: by table, then by key (numbers and dates by value, texts by their bytes),
// a few hundred keys a statement. Row locks live in the rows, not in the server's lock
// table, so a national save fits a server with default settings. A row not stored yet has
// no lock: the save inserts it in the same order and the table's unique index makes a
// second insert of it wait for the first and then fail (see SaveClash). The waits of one
// save for all its locks together are bounded (kLockWaitSeconds): past it the command
// ends with RecordsBusy. On SQLite the
// write transaction already holds every other writer off and nothing is locked here.
class RecordLocks {
public:
    // The rows stored under these keys of table (key columns as statements name them:
    // "EstSN", "[Code]", "[Date]"; each key gives its parts in that order).
    RecordLocks& records(const QString& table, const QStringList& keyColumns, const QList<QVariantList>& keys);
    // Every stored row of table that condition selects ("[Date] = ?" with its values), in
    // the order of the table's key (keyOf). An empty condition: the whole table, locked
    // against other writers as one, their row locks included (readers go on), in the
    // table's place in the order.
    RecordLocks& rowsWhere(const QString& table, const SqlStatement& condition = {});
    // The product weight rows under keys (EstSN, [Code], [Date]), each outlet's own row
    // first: no unique key keeps a second weight row of a product out, so a save that
    // may add one is held off by its outlet, as the outlet's weight rows are.
    RecordLocks& productWeights(const QList<QVariantList>& keys);
    // The columns that order a table's rows for its locks: its key ("EstSN", "[Code]",
    // "[Date]" for tblPrice); none for a table without one, whose rows lock in the order
    // they are stored.
    static QStringList keyOf(const QString& table);

    // The statements that take the locks, in their order, each after the one that bounds
    // it by what is left of the save's bound. None on a database whose write transaction
    // holds every other writer off.
    QList<SqlStatement> statements(const SqlDialect& dialect) const;
    // Takes them inside tx, but for tables tx holds whole already. Every take of one
    // transaction keeps to the one order: a take of a table before one an earlier take
    // of the transaction locked could wait on a save that waits on this one, and is told
    // to the handler of whenOutOfOrder (the tests fail on it); a table the transaction
    // locked before may come again (a part of a save locking the save's rows once more).
    void take(Transaction& tx) const;
    // Lock statements of a save's own (an advisory lock that serialises its saves), each
    // after the one that bounds it by what is left of the save's bound, and the bound put
    // back after them as after statements(): they share the save's one bound.
    static QList<SqlStatement> sharingTheBound(const SqlDialect& dialect, const QList<SqlStatement>& locks);
    // A new outermost transaction on the connection: nothing locked yet.
    static void transactionBegins(const QString& connectionName);
    static void whenOutOfOrder(std::function<void(const QString&)> handler);

    // Sorts keys of one table in the lock order.
    static void sortKeys(const QStringList& keyColumns, QList<QVariantList>& keys);

private:
    struct Set {
        QString table;
        QStringList keyColumns;
        QList<QVariantList> keys;           // records()
        std::optional<SqlStatement> where;  // rowsWhere()
    };
    QList<Set> sets_;
};

// Whether statement is one of those that take locks (statements()).
bool isLockStatement(const QString& statement);
// Whether statement only reads (a read's rows copied out included), taking no lock: what
// holds it up is another program's or user's use of the database, not a save of the same
// records.
bool onlyReads(const QString& statement);

// "(a = ? AND b = ?) OR (…)" (or "a IN (?, …)" for one column) for keys of keyColumns,
// with the values it binds: the rows stored under those keys.
SqlStatement keysCondition(const QStringList& keyColumns, const QList<const QVariantList*>& keys);

// Errors of a save that another user's save, or the server's going, stood in the way of,
// in the program's words: the one translation every statement's failure goes through,
// on both kinds and both connections (Qt SQL's, the C library's).
namespace SaveClash {
// The program's own error for a failed statement whose code (a server's SQLSTATE,
// SQLite's result code) or ended connection says so; none for any other failure.
// statement: the failed statement's text, when known (a lock statement's bound).
std::optional<AppError> fromCode(const QString& code, const QString& statement = {}, bool connectionEnded = false);
// "The database server closed the connection; nothing of this save was stored."
AppError serverGone();
// A read held off past the command's bound by another program's or user's hold (a save,
// a compaction, a table lock): RecordsBusy in the words of a read.
AppError fileInUse();
// A save held off past the command's bound by another program's or user's read of the
// file it writes: RecordsBusy, in those words.
AppError readHeld();
// A file's refusal (SQLite's result code rc of a statement on db) held off past the
// command's bound, told by whose hold stood in the way: other programs' reads of the
// file this command writes (readHeld), else another's write or hold of the whole file
// (a statement that only reads: fileInUse; else another user's save). The one judge of
// both ways to a file, the driver's and the C library's; none for any other failure.
std::optional<AppError> fromFile(sqlite3* db, int rc, bool statementOnlyReads);
// A failure fromCode leaves as the database gave it: its number and text, or where the
// database gave no text, words that say so (with its code, when it gave one).
AppError asGiven(int number, const QString& text, const QString& code);
// Whether a save that failed with error is worth one more try from the start: a deadlock,
// a serialization failure, or a new row another user inserted at the same moment.
bool worthRetrying(const AppError& error);
// Whether error tells, in the program's words, that another user's save stood in the way
// (RecordsBusy, SavedAtOnce).
bool anotherUsersSave(const AppError& error);
// Whether error is one of the program's plain words above (another user's save, the
// server gone), which no window or run may put its own text in place of.
bool toldPlainly(const AppError& error);
// What a window or run that has its own text for a failed save tells: that text, then
// on a line of its own the cause in the program's words; a save its user stopped, the
// stop's words alone.
QString failedSaveText(const QString& ownText, const AppError& cause);
// Runs work: true when it went through, false when it failed, except that an error told
// plainly (toldPlainly) or a refusal of a record changed since its window read it is
// raised with the source "<operation>, ZOREngine", so that the user is told so and an
// outer transaction can try again, never a silent "not stored".
bool falseUnlessAnotherUsersSave(const char* operation, const std::function<void()>& work);
}  // namespace SaveClash
