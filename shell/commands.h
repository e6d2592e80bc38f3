#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// The registry of commands: what each command id (shell/command_ids.h) runs. The
// program registers every provider at start from its command table; windows run
// commands by id and never reach for another window themselves. An id that nothing
// provides answers "Sorry, this feature is not available.".
namespace Commands {

// What a command that carries nothing is run with.
struct NoRequest {};

// A command's id: the design's name of the procedure it runs, and the type of the
// request it carries (shell/command_requests.h). Providers and callers take the
// request's type from the id, so a request of another type does not compile.
template <class Request = NoRequest>
struct Id {
    explicit Id(const QString& text) : name(text) {}
    QString name;
};

// A check that decides whether a command goes on ("modUtil.IsTimeSeriesReportReady").
using Check = std::function<bool()>;

// A provider as the registry keeps it: the type of request it takes, and the command
// run with a request of that type.
struct Provider {
    std::type_index request = typeid(NoRequest);
    std::function<void(const void* request)> command;
};

void provide(const QString& name, Provider provider);

template <class Request>
void provide(const Id<Request>& id, std::type_identity_t<std::function<void(const Request&)>> command) {
    provide(id.name, Provider{typeid(Request), [command = std::move(command)](const void* request) {
                                  command(*static_cast<const Request*>(request));
                              }});
}
// A command that carries nothing.
void provide(const Id<NoRequest>& id, std::function<void()> command);

void provideCheck(const QString& id, Check check);
// Takes a provider away again (a main window that goes).
void withdraw(const QString& name);
template <class Request>
void withdraw(const Id<Request>& id) {
    withdraw(id.name);
}
bool has(const QString& name);
template <class Request>
bool has(const Id<Request>& id) {
    return has(id.name);
}
bool hasCheck(const QString& id);

// Runs the command with the request of its type; one that nothing provides shows the
// "not available" box. A provider registered under the same name for another type of
// request is a fault of the program: it throws std::logic_error.
void run(const QString& name, const std::type_info& type, const void* request);
template <class Request>
void run(const Id<Request>& id, const std::type_identity_t<Request>& request) {
    run(id.name, typeid(Request), &request);
}
void run(const Id<NoRequest>& id);

// Asks the check; one that nothing provides answers like a missing command and gives false.
bool check(const QString& id);

// Every provider at once, to save and restore around a test.
struct Registry {
    QHash<QString, Provider> commands;
    QHash<QString, Check> checks;
};
Registry current();
void restore(Registry registry);

}  // namespace Commands

// Shown by every command whose window is not part of this build.
inline const QString kFeatureNotAvailable = QStringLiteral("Sorry, this feature is not available.");
