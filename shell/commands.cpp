/*
 * Maps names to type-erased commands and checks in one process-wide registry. The typed templates
 * wrap a command so that it takes a plain pointer, and run() compares the stored request type with
 * the caller's before that pointer is cast back.
 */
#include "shell/commands.h"

#include "shell/user_prompts.h"

#include <stdexcept>

namespace Commands {
namespace {
// Built on first use, so a provider can be registered even during static initialisation.
Registry& registry() {
    static Registry all;
    return all;
}
}  // namespace

void provide(const QString& name, Provider provider) { registry().commands.insert(name, std::move(provider)); }

void provide(const Id<NoRequest>& id, std::function<void()> command) {
    provide<NoRequest>(id, [command = std::move(command)](const NoRequest&) { command(); });
}

void provideCheck(const QString& id, Check check) { registry().checks.insert(id, std::move(check)); }

void withdraw(const QString& name) {
    registry().commands.remove(name);
    registry().checks.remove(name);
}

bool has(const QString& name) { return registry().commands.contains(name); }

bool hasCheck(const QString& id) { return registry().checks.contains(id); }

void run(const QString& name, const std::type_info& type, const void* request) {
    // A copy: the command may replace its own provider while it runs.
    const Provider provider = registry().commands.value(name);
    // An unknown name yields a default Provider, whose command is empty.
    if (!provider.command) {
        UserPrompts::inform(kFeatureNotAvailable);
        return;
    }
    // The wrapper casts the pointer without a check of its own, so a mismatch has to stop here.
    if (provider.request != std::type_index(type))
        throw std::logic_error("The command " + name.toStdString() + " takes a " + provider.request.name() +
                               ", not a " + type.name() + ".");
    provider.command(request);
}

void run(const Id<NoRequest>& id) { run(id, NoRequest{}); }

bool check(const QString& id) {
    const Check check = registry().checks.value(id);
    if (!check) {
        UserPrompts::inform(kFeatureNotAvailable);
        return false;
    }
    return check();
}

Registry current() { return registry(); }

// Replaces both tables whole: a provider added after current() is gone again.
void restore(Registry saved) { registry() = std::move(saved); }

}  // namespace Commands
