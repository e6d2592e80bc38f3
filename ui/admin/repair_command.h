#pragma once

#include <QDate>
#include <QString>

class AdminPrompt;
struct EngineContext;

// The repair command: the missing placeholder prices, then the offer to compact.
namespace RepairCommand {

// The weight date of the placeholders from the setting's text, in any form the program
// stores it ("1/1/2000", the month "6/2002" of the configuration's Apply, ISO);
// 1 January 1990 when the setting is empty; an invalid date when it is no date.
QDate weightDateFromSetting(const QString& text);

// Runs the repair on the working database and shows its outcome. True when every pair
// was examined.
bool DiagnoseAndRepairDatabase(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt);

// The whole command: after a complete repair of the database file, asks whether to
// compact it (gAccessLoc followed by gDBName); the server database is not compacted.
void DiagnoseRepairAndCompact(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt);

}  // namespace RepairCommand
