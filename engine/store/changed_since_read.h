#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class QSqlQuery;
class RecordLocks;
class SqlDialect;
class Transaction;
struct SqlStatement;

// A record that another stands under, as its window read it: the outlet of a price, the
// variety of a price or a note. Nothing is written under it once it is no longer stored.
struct StandingRecord {
    QString whenGone;  // for the user: "its outlet was deleted since it was read"
    QString table;     // "tblEst"
    QStringList keyColumns;
    QVariantList key;
};

// How a save keeps from putting older values back.
//
// A window keeps, of every record its save writes, the values it read (or that no row
// was stored then). Before writing, the save compares them with the stored row inside
// its own transaction: a record that another window or another user changed since is
// not written over but refused, and the window names it when it asks the user whether
// to overwrite it or to show what is stored now.
struct RecordWrite {
    QString label;                     // the record for the user: "Outlet O-0001"
    QString table;                     // "tblEst"
    QStringList keyColumns;            // as statements name them: "EstSN", "[Code]", "[Date]"
    QVariantList key;                  // by key column
    QStringList columns;               // the columns the save writes, compared
    QStringList fieldNames;            // the same for the user: "Phone"
    std::optional<QVariantList> read;  // by column, as the window read them; none: no row then
    QVariantList values;               // by column, what the save writes
    QString order;                     // where a key holds several rows: the first in this order ("ID")
    // Columns among columns that tell which record stands under the key (a product's
    // number): another value stored there is another record that took the key since.
    QStringList identity;
    // The records it stands under, each still stored for it to be written (a new row
    // too, and a delete).
    QList<StandingRecord> under;
};

// A record whose stored row no longer holds what the window read of it, where the save
// would write something else than what is stored now.
struct ChangedRecord {
    int write = -1;  // its index in the writes checked
    QString label;
    QStringList changes;                 // "Phone: \"555 0101\" when read, \"555 0199\" now"
    std::optional<QVariantList> stored;  // by column, stored now; none: the row is gone
    // The record read no longer stands under its key: deleted, or renamed and another
    // record (or none) under the key now, or a record it stands under is no longer
    // stored. Nothing may be written over it.
    bool gone = false;
    // The label and the changes on one line.
    QString describe() const;
};

// The records of writes that changed since they were read, read on tx: the stored rows
// of consecutive writes of one table and key are read together.
QList<ChangedRecord> changedRecords(Transaction& tx, const QList<RecordWrite>& writes);
// The same, read through exec (a connection beside the event loop).
using StatementRunner = std::function<QSqlQuery(const SqlStatement&)>;
QList<ChangedRecord> changedRecords(const StatementRunner& exec, const QList<RecordWrite>& writes);
// Inside a save's transaction, before it writes the record: a record changed since it
// was read is refused with ErrorNumber::ChangedSinceRead, naming what changed. The
// record's stored row is locked first (RecordLocks), so two saves of it check one after
// the other.
void requireUnchanged(Transaction& tx, const RecordWrite& write);
// The same for many records, all locked first in the one lock order (RecordLocks), then
// read a few hundred at a time; the first changed, in their order, is named. A save
// writes them after this, in key order (RecordLocks::sortKeys) where it can.
void requireUnchanged(Transaction& tx, const QList<RecordWrite>& writes);
// Its two halves: the statements that lock the records and those they stand under
// (RecordLocks::statements), and the check once they are locked.
QList<SqlStatement> recordLocks(const SqlDialect& dialect, const QList<RecordWrite>& writes);
// The same locks added to those of a save that locks more, to be taken in one order.
void addRecordLocks(RecordLocks& locks, const QList<RecordWrite>& writes);
void requireUnchangedLocked(Transaction& tx, const QList<RecordWrite>& writes);
// For a command that changes one record its window may hand as read (checked, or none):
// locks and the locks of checked taken together in one order, then checked checked.
void takeAndRequireUnchanged(Transaction& tx, RecordLocks& locks, const RecordWrite* checked);
// Inside the transaction of a save that replaces a whole list of stored rows: every
// record of checked unchanged since it was read, and no row of the list stored under a
// key that checked leaves out: one added since it was read, which the save would drop
// unasked, refused as addedLabel with the key's parts for %1, %2, … ("Area %1"). storedKeys
// reads the keys of the list's rows as stored now, each as the records' keys hold them.
void requireWholeListChecked(Transaction& tx, const QList<RecordWrite>& checked, const SqlStatement& storedKeys,
                             const QString& addedLabel);
// The refusal of such a save, naming what changed ("Area North: added since it was read").
[[noreturn]] void refuseAsChangedSinceRead(const QString& described);
// A write of what its window read of the record, as it read it: no change of its user's,
// which a save neither writes nor asks about.
bool writesWhatWasRead(const RecordWrite& write);
// Two values of a column alike as stored: Null and the empty text, numbers by value,
// dates by day and time, everything else by its text.
bool sameStoredValue(const QVariant& a, const QVariant& b);
