/*
 * Keeps commands and checks in two separate tables by name and runs them on request. The tables
 * are created at first use, so a part may register at any point of the start.
 */
#include "app/app_commands.h"

#include "app/user_prompts.h"

#include <QHash>

namespace AppCommands {
namespace {
QHash<QString, Command>& registry() {
    static QHash<QString, Command> commands;
    return commands;
}
QHash<QString, Check>& checks() {
    static QHash<QString, Check> all;
    return all;
}
}  // namespace

// A second command under the same name replaces the first.
void provide(const QString& name, Command command) { registry().insert(name, std::move(command)); }

bool has(const QString& name) { return registry().contains(name); }

void run(const QString& name, const QString& argument) {
    const auto it = registry().constFind(name);
    // An empty function counts as missing here, although has() answers true for it.
    if (it == registry().constEnd() || !*it) {
        UserPrompts::inform(kFeatureNotAvailable);
        return;
    }
    (*it)(argument);
}

void provideCheck(const QString& name, Check check) { checks().insert(name, std::move(check)); }

bool check(const QString& name) {
    const auto it = checks().constFind(name);
    if (it == checks().constEnd() || !*it) {
        UserPrompts::inform(kFeatureNotAvailable);
        return false;
    }
    return (*it)();
}

void clear() {
    registry().clear();
    checks().clear();
}

}  // namespace AppCommands
