// The program itself, in a process of its own (tests/support/program_child), closed by
// File > Exit or its close box with an edited outlet window: the outlet asks, and the
// process ends within two seconds of the answer; a Cancel keeps the program, and the next
// Exit ends it.
#include "platform/core/qsettings_store.h"
#include "shell/setting_keys.h"
#include "tests/app/program_child_process.h"
#include "tests/support/db_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/thread_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// From the last answer to the process's end. The sanitizers' trees take longer over it.
constexpr qint64 kExitBoundMs = 2000 * TreeSlowness();
// A step of the child that is no part of the bound (its start, a click).
constexpr int kStepMs = 30000 * TreeSlowness();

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

TEST_P(ProgramExit, EndsWithinTwoSecondsOfTheLastAnswer) {
    const struct {
        const char* name;
        QString close;
        QStringList answers;  // the last one ends the program
    } cases[] = {
        {"File > Exit, No", QStringLiteral("menu mnuExit"), {QStringLiteral("No")}},
        {"the close box, Cancel, then File > Exit, No",
         QStringLiteral("close"),
         {QStringLiteral("Cancel"), QStringLiteral("No")}},
    };
    const Deadline deadline(120 * TreeSlowness(), "the program's exit");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess child;
        ASSERT_TRUE(StartProgramChild(child, config.path(), kStepMs)) << child.errorString().toStdString();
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
        };
        bool ready = !lines.waitFor(QStringLiteral("SHOWN"), kStepMs).isEmpty();
        for (const QString& command : {QStringLiteral("start 1"), QStringLiteral("type txtEstName Dirty")}) {
            send(command);
            ready = ready && !lines.waitFor(QStringLiteral("DONE ") + command, kStepMs).isEmpty();
        }
        if (!ready) {
            stopped();
            FAIL() << "the program did not get ready: " << lines.told() << "\n"
                   << child.readAllStandardError().toStdString();
        }
        QString answered;
        for (int a = 0; a < c.answers.size(); ++a) {
            send(a == 0 ? c.close : QStringLiteral("menu mnuExit"));
            if (c.close == QLatin1String("menu mnuExit") || a > 0)
                lines.waitFor(QStringLiteral("CLOSED"), kStepMs);
            send(QStringLiteral("answer ") + c.answers[a]);
            answered = lines.waitFor(QStringLiteral("ANSWERED "), kStepMs);
            if (a + 1 < c.answers.size()) {
                // Kept: the program still takes commands.
                send(QStringLiteral("type txtEstName !"));
                EXPECT_FALSE(lines.waitFor(QStringLiteral("DONE type"), kStepMs).isEmpty()) << lines.told();
            }
        }
        const bool exited = !answered.isEmpty() && child.waitForFinished(int(kExitBoundMs) + 5000);
        const qint64 afterAnswer =
            QDeadlineTimer::current().deadline() - answered.section(QLatin1Char(' '), 1).toLongLong();
        stopped();
        ASSERT_FALSE(answered.isEmpty()) << lines.told() << "\n" << child.readAllStandardError().toStdString();
        ASSERT_TRUE(exited) << "the process ran on after the last answer: " << lines.told();
        EXPECT_LT(afterAnswer, kExitBoundMs) << "it ended " << afterAnswer << " ms after the answer";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

VAD_BOTH_KINDS(ProgramExit);

}  // namespace
