#pragma once

#include "engine/store/engine_core.h"

#include <QString>

// What a clone holds of the rows its making copied from its variety, and what it gathered
// since (prices typed for it, report rows compiled for it, weights given to it).
struct CloneHoldings {
    bool clone = false;  // made by Clone Variety, whatever its code reads now
    QString source;      // the code it was copied from
    // Still as copied: these go with the clone.
    int prices = 0;
    int weights = 0;
    int reports = 0;
    bool varietyCode = false;  // its variety-code entry, made by the copy, which no other outlet's basket holds
    // Gathered since, or changed since they were copied: these stay.
    int pricesSince = 0;
    int weightsSince = 0;
    int reportsSince = 0;
};

// The record of each clone's making (tblClone): one row for the clone's own product row,
// which marks its code a clone, and one for each row copied with it, by the keys and
// stamps the copy had. The program knows a clone by it, never by the shape of a code; a
// rename moves it with the code, as it moves every row of the code.
//
// A copied row is still the copy while its key and stamp are as copied: a price not
// written since (every write of a price stamps it anew), a report row of the same set not
// compiled again, a weight row at the same date still 0 with share 0.
namespace CloneRecord {

// Records the copy just made of the outlet's rows of source under clone: the clone's rows
// are exactly those copies. varietyCodeAdded: the copy made the clone's variety-code entry.
void recordCopy(Transaction& tx, int estSN, const QString& source, const QString& clone, bool varietyCodeAdded);
// The code of the outlet's variety the code of the outlet was cloned from: one row when
// Clone Variety made it, none otherwise.
SqlStatement sourceRead(int estSN, const QString& code);
// What the clone of the outlet, cloned from source, holds: holdings() of the rows of
// holdingsReads(), in their order.
QList<SqlStatement> holdingsReads(int estSN, const QString& code);
CloneHoldings holdings(const QString& source, const QList<QueryResult>& reads);
// Inside a delete, its product row gone: removes what the clone still holds of its copy
// and its record. Nothing of a code that is no clone.
void removeCopy(Transaction& tx, int estSN, const QString& code);

}  // namespace CloneRecord
