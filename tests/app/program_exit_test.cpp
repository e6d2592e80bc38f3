// The program itself, in a process of its own (tests/support/program_child), closed by
// File > Exit or its close box: an edited outlet window asks, and the process ends within
// a second of the last answer (of the Exit where nothing asks), also when the server has
// frozen since; a Cancel keeps the program, and the next Exit ends it. The test waits for
// the process's own end only.
#include "platform/core/qsettings_store.h"
#include "shell/setting_keys.h"
#include "tests/app/program_child_process.h"
#include "tests/support/db_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>

namespace {

// From the last answer to the process's end. The sanitizers' trees take longer over it.
constexpr qint64 kExitBoundMs = 1000 * TreeSlowness();
// A step of the child that is no part of the bound (its start, a click).
constexpr int kStepMs = 30000 * TreeSlowness();

// How the user ends the program: whether an outlet window is open and edited, how the
// program is closed, and the answers to its question (the last one ends the program).
struct ExitCase {
    const char* name;
    bool edited;
    QString close;
    QStringList answers;
};

const QList<ExitCase>& exitCases() {
    static const QList<ExitCase> cases = {
        {"File > Exit, No", true, QStringLiteral("menu mnuExit"), {QStringLiteral("No")}},
        {"the close box, Cancel, then File > Exit, No",
         true,
         QStringLiteral("close"),
         {QStringLiteral("Cancel"), QStringLiteral("No")}},
        {"File > Exit with nothing open", false, QStringLiteral("menu mnuExit"), {}},
    };
    return cases;
}

// Runs the program child on the settings under config through one case; freeze, when
// given, runs once the window is edited and before the close. running holds the child's
// process id while it runs (for a deadline's last words).
void EndsWithinASecond(const QString& config, const ExitCase& c, std::atomic<qint64>& running,
                       const std::function<void()>& freeze = {}) {
    SCOPED_TRACE(c.name);
    QProcess child;
    ASSERT_TRUE(StartProgramChild(child, config, kStepMs)) << child.errorString().toStdString();
    running = child.processId();
    ChildLines lines(child);
    const auto send = [&](const QString& command) {
        child.write((command + QLatin1Char('\n')).toUtf8());
        child.waitForBytesWritten(kStepMs);
    };
    const auto stopped = [&] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(kStepMs);
        }
        running = 0;
    };
    bool ready = !lines.waitFor(QStringLiteral("SHOWN"), kStepMs).isEmpty();
    if (c.edited)
        for (const QString& command : {QStringLiteral("start 1"), QStringLiteral("type txtEstName Dirty")}) {
            send(command);
            ready = ready && !lines.waitFor(QStringLiteral("DONE ") + command, kStepMs).isEmpty();
        }
    if (!ready) {
        stopped();
        FAIL() << "the program did not get ready: " << lines.told() << "\n"
               << child.readAllStandardError().toStdString();
    }
    if (freeze)
        freeze();
    // The last answer, or the close where nothing asks.
    QString last;
    send(c.close);
    if (c.close == QLatin1String("menu mnuExit") || c.answers.isEmpty())
        last = lines.waitFor(QStringLiteral("CLOSED"), kStepMs);
    for (int a = 0; a < c.answers.size(); ++a) {
        if (a > 0) {
            send(QStringLiteral("menu mnuExit"));
            lines.waitFor(QStringLiteral("CLOSED"), kStepMs);
        }
        send(QStringLiteral("answer ") + c.answers[a]);
        last = lines.waitFor(QStringLiteral("ANSWERED "), kStepMs);
        if (a + 1 < c.answers.size()) {
            // Kept: the program still takes commands.
            send(QStringLiteral("type txtEstName !"));
            EXPECT_FALSE(lines.waitFor(QStringLiteral("DONE type"), kStepMs).isEmpty()) << lines.told();
        }
    }
    const bool exited = !last.isEmpty() && child.waitForFinished(int(kExitBoundMs) + 5000);
    const qint64 afterLast = QDeadlineTimer::current().deadline() - last.section(QLatin1Char(' '), 1).toLongLong();
    stopped();
    ASSERT_FALSE(last.isEmpty()) << lines.told() << "\n" << child.readAllStandardError().toStdString();
    ASSERT_TRUE(exited) << "the process ran on after the last answer: " << lines.told();
    EXPECT_LT(afterLast, kExitBoundMs) << "it ended " << afterLast << " ms after the last answer";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

class ProgramExit : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loadExample();
        ASSERT_TRUE(config.isValid());
        QSettingsStore settings(ChildSettingsFile(config.path()));
        ConfigureChildDatabase(settings, ctx);
    }
    QTemporaryDir config;
};

TEST_P(ProgramExit, EndsWithinASecondOfTheLastAnswer) {
    std::atomic<qint64> running{0};
    const Deadline deadline(120 * TreeSlowness(), "the program's exit", [&running] {
        if (const qint64 pid = running.load())
            ::kill(pid_t(pid), SIGKILL);
    });
    for (const ExitCase& c : exitCases())
        EndsWithinASecond(config.path(), c, running);
}

VAD_BOTH_KINDS(ProgramExit);

// The same on a server of the test's own that freezes (SIGSTOP) once the window is edited:
// the exit asks nothing of it that it would wait for.
class ProgramExitOnAFrozenServer : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = exampleOnOwnServer();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(config.isValid());
        QSettingsStore settings(ChildSettingsFile(config.path()));
        ConfigureChildDatabase(settings, ctx);
    }
    ThrowawayPgServer* server = nullptr;
    QTemporaryDir config;
};

TEST_P(ProgramExitOnAFrozenServer, EndsWithinASecondOfTheLastAnswer) {
    std::atomic<qint64> running{0};
    const Deadline deadline(120 * TreeSlowness(), "the program's exit on a frozen server", [this, &running] {
        if (const qint64 pid = running.load())
            ::kill(pid_t(pid), SIGKILL);
        server->thaw();
    });
    for (const ExitCase& c : exitCases()) {
        EndsWithinASecond(config.path(), c, running, [this] { server->freezeAll(); });
        server->thaw();
    }
}

VAD_SERVER_KIND(ProgramExitOnAFrozenServer);

}  // namespace
