// The program closed by its user while a command waits on a frozen server (or after the
// wait ended), by its main window's close or by File > Exit, ends its process within two
// seconds of the close. The program runs as
// itself in a process of its own (tests/support/program_child), its settings pointing at
// the example register on a server of the test's own, and is driven with the mouse.

#include "platform/core/qsettings_store.h"
#include "shell/first_run_settings.h"
#include "shell/setting_keys.h"
#include "tests/app/app_fixture.h"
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

// From the close to the process's end: the waits end within a second of the close, then
// the windows go and the program ends. The sanitizers' trees take longer over the work.
constexpr qint64 kExitBoundMs = 2000 * TreeSlowness();
// A step of the child that is no part of the bound (its start, a click before the freeze).
constexpr int kStepMs = 30000 * TreeSlowness();

// A close as the user makes it: the commands run before the server is frozen, the one
// that then waits, whether the server goes on (and the command ends) before the close,
// and how the program is closed (its main window's close, or a menu item chosen).
struct CloseCase {
    const char* name;
    QStringList before;
    QString waiting;
    bool wentOnBeforeClose = false;
    QString closedBy = QStringLiteral("close");
};

class ClosedDuringWait : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = exampleOnOwnServer();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(config.isValid());
        exec(CompilationsOf2002ByRegion(200));
        // The user's own settings file, where the program reads it, as a configured
        // register chosen for the compilation of August 2002 by outlet leaves it.
        QSettingsStore settings(ChildSettingsFile(config.path()));
        ConfigureChildDatabase(settings, ctx);
        settings.write(SettingKey::DefaultWeightDate, kFirstWeightDate);
        ChooseAugust2002ByOutlet(settings);
    }
    ThrowawayPgServer* server = nullptr;
    QTemporaryDir config;
};

}  // namespace

TEST_P(ClosedDuringWait, TheProcessEndsWithinTwoSecondsOfTheClose) {
    const QList<CloseCase> cases = {
        // A connect to a silent server cannot be stopped: it is left alone.
        {"the start menu's connect", {}, QStringLiteral("start 5")},
        {"the compilation's preview", {QStringLiteral("start 5")}, QStringLiteral("click cmdOK")},
        {"the time-series report's preview", {QStringLiteral("start 6")}, QStringLiteral("click cmdPreview")},
        {"the compilation's preview, the server gone on before the close",
         {QStringLiteral("start 5")},
         QStringLiteral("click cmdOK"),
         true},
        {"File > Exit during the start menu's connect",
         {},
         QStringLiteral("start 5"),
         false,
         QStringLiteral("menu mnuExit")},
        {"File > Exit during the compilation's preview",
         {QStringLiteral("start 5")},
         QStringLiteral("click cmdOK"),
         false,
         QStringLiteral("menu mnuExit")},
    };
    std::atomic<qint64> running{0};
    const Deadline deadline(180 * TreeSlowness(), "the program closed during a wait", [this, &running] {
        if (const qint64 pid = running.load())
            ::kill(pid_t(pid), SIGKILL);
        server->thaw();
    });
    for (const CloseCase& closeCase : cases) {
        SCOPED_TRACE(closeCase.name);
        QProcess child;
        ASSERT_TRUE(StartProgramChild(child, config.path(), kStepMs)) << child.errorString().toStdString();
        running = child.processId();
        ChildLines lines(child);
        const auto send = [&](const QString& command) {
            child.write((command + QLatin1Char('\n')).toUtf8());
            child.waitForBytesWritten(kStepMs);
        };
        const auto end = [&] {
            server->thaw();
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(kStepMs);
            }
            running = 0;
        };

        bool ready = !lines.waitFor(QStringLiteral("SHOWN"), kStepMs).isEmpty();
        for (const QString& command : closeCase.before) {
            send(command);
            ready = ready && !lines.waitFor(QStringLiteral("DONE ") + command, kStepMs).isEmpty();
        }
        if (!ready) {
            end();
            FAIL() << "the program did not get ready: " << lines.told() << "\n"
                   << child.readAllStandardError().toStdString();
        }
        server->freezeAll();
        send(closeCase.waiting);
        if (lines.waitFor(QStringLiteral("WAITING"), kStepMs).isEmpty()) {
            end();
            FAIL() << "no wait showed: " << lines.told() << "\n" << child.readAllStandardError().toStdString();
        }
        if (closeCase.wentOnBeforeClose) {
            server->thaw();
            if (lines.waitFor(QStringLiteral("DONE ") + closeCase.waiting, kStepMs).isEmpty()) {
                end();
                FAIL() << "the command did not end once the server went on: " << lines.told() << "\n"
                       << child.readAllStandardError().toStdString();
            }
        }
        send(closeCase.closedBy);
        const QString closed = lines.waitFor(QStringLiteral("CLOSED "), kStepMs);
        const bool exited = !closed.isEmpty() && child.waitForFinished(int(kExitBoundMs) + 5000);
        const qint64 afterClose =
            QDeadlineTimer::current().deadline() - closed.section(QLatin1Char(' '), 1).toLongLong();
        end();
        ASSERT_FALSE(closed.isEmpty()) << lines.told();
        ASSERT_TRUE(exited) << "the process ran on after the close: " << lines.told() << "\n"
                            << child.readAllStandardError().toStdString();
        EXPECT_LT(afterClose, kExitBoundMs) << "it ended " << afterClose << " ms after the close";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

VAD_SERVER_KIND(ClosedDuringWait);
