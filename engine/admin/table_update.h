#pragma once

#include <QString>
#include <QStringList>

class AdminPrompt;
class EngineHost;

// Replacement of one table of a SQLite file by the same table of another file.
namespace TableUpdate {

// The only tables that may be replaced, in the order the window offers them.
const QStringList& tableNames();

// Deletes every row of the destination's table and copies in the source's rows, column
// by column by name, in one transaction: a failure leaves the table as it was. The
// source is reached by an ATTACH with a bound path. Failures are shown through the
// prompt and answer False. With a host, the statements of the windows' thread run beside it.
// A new tblProd takes the destination's clone record (tblClone) with it: no product row
// of the source was made by the destination's Clone Variety.
bool UpdateTable(const QString& strSourceDB, const QString& strDesDB, const QString& strTBName, long& lngRec,
                 long& lngOldRec, AdminPrompt& prompt, EngineHost* host = nullptr);

// The window's OK: the refusals, the question, the update and its report. Bare file
// names are taken from the data folder.
bool runUpdate(const QString& source, const QString& destination, const QString& table, const QString& dataFolder,
               AdminPrompt& prompt, EngineHost* host = nullptr);

}  // namespace TableUpdate
