#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// How long one save may wait, in all, for the records another user's save holds: on a
// server for all its row and table locks together, on a file for the file's write lock
// (the connection's busy wait).
constexpr int kLockWaitSeconds = 10;

// The bound above in ms, as the program runs it: kLockWaitSeconds, unless a test has
// shortened it for itself (set before the connections it bounds are opened).
int lockWaitMs();
void setLockWaitMs(int ms);

// One command's bound. While one lives (an engine operation, a transaction, a run's
// works), the waits of every file connection of the command draw on one bound between
// them, so that the command waits lockWaitMs() in all, however many statements,
// connections and works it runs; a server's silence is the command's too, counted from
// the first of its questions the server left unanswered, whichever round trip asked it,
// so that a statement or connect begun meanwhile has no silence of its own; and once a
// server of the command has been silent past its bound, what the command still asks of
// a server (its rollback) gets a short grace. Nested ones on a thread join the command under way there;
// one made in a turn of the event loop deeper than that command's is another command
// (the user's, started while the first waits) with a whole bound of its own, and so is
// one on a thread that works for no command. The threads a command works on (its works,
// its statements beside the windows) join it through WorkingFor.
class CommandBound {
public:
    using Duration = std::chrono::steady_clock::duration;
    struct Command;
    // The command a thread works for; null: none.
    using Handle = std::shared_ptr<Command>;

    CommandBound();
    ~CommandBound();
    CommandBound(const CommandBound&) = delete;
    CommandBound& operator=(const CommandBound&) = delete;

    // The command this thread works for now; null outside one.
    static Handle current();
    // While one lives, this thread works for command (null: for none).
    class WorkingFor {
    public:
        explicit WorkingFor(Handle command);
        ~WorkingFor();
        WorkingFor(const WorkingFor&) = delete;
        WorkingFor& operator=(const WorkingFor&) = delete;

    private:
        Handle was_;
        int wasTurn_;
    };

    // Takes waited off the bound of this thread's command: what is left of it (zero or
    // less: spent). Outside a command, none: the wait has the bound to itself.
    static std::optional<Duration> spend(Duration waited);
    using TimePoint = std::chrono::steady_clock::time_point;
    // A question of command's to server (whether it answers), asked at asked, went
    // unanswered: since when the server has answered none of the command's questions.
    // Outside a command (null), since asked.
    static TimePoint serverUnanswered(const Handle& command, const QString& server, TimePoint asked);
    // The server answered one: its silence, as the command counts it, is over.
    static void serverAnswered(const Handle& command, const QString& server);

    // A server of this thread's command was silent past its bound.
    static void serverWentSilent();
    // Whether one was, within this thread's command.
    static bool serverWasSilent();
    // How long a round trip may hear nothing once the command's server was silent.
    static constexpr int kGraceAfterSilenceMs = 1000;

private:
    Handle was_;
    int wasTurn_;
};
