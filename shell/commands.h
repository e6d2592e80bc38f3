#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The registry of commands: what each command id (shell/command_ids.h) runs. The
// program registers every provider at start from its command table; windows run
// commands by id and never reach for another window themselves. An id that nothing
// provides answers "Sorry, this feature is not available.".
namespace Commands {

using Command = std::function<void(const QString& argument)>;
// A check that decides whether a command goes on ("modUtil.IsTimeSeriesReportReady").
using Check = std::function<bool()>;

void provide(const QString& id, Command command);
void provideCheck(const QString& id, Check check);
// Takes a provider away again (a main window that goes).
void withdraw(const QString& id);
bool has(const QString& id);
bool hasCheck(const QString& id);

// Runs the command; one that nothing provides shows the "not available" box.
void run(const QString& id, const QString& argument = {});
// Asks the check; one that nothing provides answers like a missing command and gives false.
bool check(const QString& id);

// A command that takes several values (an outlet's serial number, name and ID, months)
// gets them as one argument; the values may hold any text but the unit separator.
QString joinArguments(const QStringList& values);
QStringList splitArguments(const QString& argument);

// Every provider at once, to save and restore around a test.
struct Registry {
    QHash<QString, Command> commands;
    QHash<QString, Check> checks;
};
Registry current();
void restore(Registry registry);

}  // namespace Commands

// Shown by every command whose window is not part of this build.
inline const QString kFeatureNotAvailable = QStringLiteral("Sorry, this feature is not available.");
