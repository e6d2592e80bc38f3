#pragma once

#include <QString>
#include <functional>

// The windows and operations of the other parts of the program that the menus, the
// toolbar and the start menu open, by the name of the procedure that opens them
// ("frmEstEdit", "modZORVMain.ShowConfig", ...). Each part provides its own when the
// program starts; a name that no part provides answers "Sorry, this feature is not
// available.".
namespace AppCommands {

using Command = std::function<void(const QString& argument)>;

void provide(const QString& name, Command command);
bool has(const QString& name);
void run(const QString& name, const QString& argument = {});
// Checks that decide whether a command goes on ("modUtil.IsTimeSeriesReportReady");
// one that no part provides answers like a missing command and gives false.
using Check = std::function<bool()>;
void provideCheck(const QString& name, Check check);
bool check(const QString& name);

// Tests: forget every command and check.
void clear();

}  // namespace AppCommands
