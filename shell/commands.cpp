#include "shell/commands.h"

#include "shell/user_prompts.h"

namespace Commands {
namespace {
Registry& registry() {
    static Registry all;
    return all;
}
}  // namespace

void provide(const QString& id, Command command) { registry().commands.insert(id, std::move(command)); }

void provideCheck(const QString& id, Check check) { registry().checks.insert(id, std::move(check)); }

void withdraw(const QString& id) {
    registry().commands.remove(id);
    registry().checks.remove(id);
}

bool has(const QString& id) { return registry().commands.contains(id); }

bool hasCheck(const QString& id) { return registry().checks.contains(id); }

void run(const QString& id, const QString& argument) {
    // A copy: the command may replace its own provider while it runs.
    const Command command = registry().commands.value(id);
    if (!command) {
        UserPrompts::inform(kFeatureNotAvailable);
        return;
    }
    command(argument);
}

bool check(const QString& id) {
    const Check check = registry().checks.value(id);
    if (!check) {
        UserPrompts::inform(kFeatureNotAvailable);
        return false;
    }
    return check();
}

namespace {
constexpr QChar kUnitSeparator(0x1f);
}

QString joinArguments(const QStringList& values) { return values.join(kUnitSeparator); }

QStringList splitArguments(const QString& argument) { return argument.split(kUnitSeparator); }

Registry current() { return registry(); }

void restore(Registry saved) { registry() = std::move(saved); }

}  // namespace Commands
