// The compilation window's statements wait beside the event loop: a lock another session
// holds shows the progress window saying so within a moment, the windows turning all the
// while, and its close ends the wait; a server that answers nothing ends the run within
// the bound; a server restarted while the window stood idle serves the next compile; a
// connect to a server that answers no new connection waits beside the windows too.

#include "engine/admin/server_database.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "tests/support/deadline.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/frozen_run.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/progress_window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <random>

namespace {

class ServerWaitTest : public CompileOnOwnServer {
protected:
    void TearDown() override {
        setServerSilenceMs(30000);
        if (server)
            server->thaw();
        Connections::close(kOther);
        CompileOnOwnServer::TearDown();
    }

    // A session of the test's own, beside the program's.
    QSqlQuery other() {
        if (!QSqlDatabase::contains(kOther))
            Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kOther);
        return QSqlQuery(QSqlDatabase::database(kOther, false));
    }
    // The program's sessions on the server now.
    QList<qint64> programSessions() {
        QSqlQuery q = other();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND pid <> pg_backend_pid() AND backend_type = 'client backend'")));
        QList<qint64> pids;
        while (q.next())
            pids.append(q.value(0).toLongLong());
        return pids;
    }
    void clickCompile() {
        auto* button = child<QPushButton>(window, QStringLiteral("cmdCompile"));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The longest stretch between two turns of the event loop while it counts, on the
    // windows' thread's own clock: a machine busy with other programs delays every thread
    // alike, while a statement on the windows' thread is the fault looked for.
    struct Pauses {
        ThreadClock clock;
        qint64 last = -1, longest = 0;
        bool counting = false;
        void turn() {
            const qint64 now = clock.elapsed();
            if (counting && last >= 0)
                longest = std::max(longest, now - last);
            last = now;
        }
    };

    // A compile that waits, as the user sees it: when the progress window first said so
    // (its text holding marker), its close a second later as the user does, and the
    // compile's end; the event loop's longest pause until the close, counted from the
    // click or from the window's showing.
    struct ClosedWait {
        qint64 shownAt = -1, closedAt = -1, ended = -1, longestPause = 0;
        QString shownText;
    };
    ClosedWait compileClosingTheWait(const QString& marker, bool countFromClick) {
        ClosedWait seen;
        Pauses pauses;
        const EventLoopTurns turns([&] {
            pauses.turn();
            const ProgressWindow* progress = ShowingProgressWindow();
            if (seen.shownAt < 0 && progress && progress->text().contains(marker)) {
                seen.shownAt = pauses.clock.elapsed();
                seen.shownText = progress->text();
                pauses.counting = true;
            }
            if (seen.shownAt >= 0 && seen.closedAt < 0 && pauses.clock.elapsed() - seen.shownAt > 1000) {
                pauses.counting = false;
                seen.closedAt = pauses.clock.elapsed();
                CloseShowingProgressWindow();
            }
        });
        pauses.counting = countFromClick;
        pauses.clock.start();
        clickCompile();
        seen.ended = pauses.clock.elapsed();
        seen.longestPause = pauses.longest;
        return seen;
    }
    // The wait was shown within a moment, the windows turned all through it, and its
    // close ended the compile at once with the message that says so.
    void expectEndedByTheClose(const ClosedWait& seen) {
        ASSERT_GE(seen.shownAt, 0) << "no progress window said that the compile waits";
        EXPECT_LT(seen.shownAt, kBeat + 300 * TreeSlowness())
            << "the wait was shown only after " << seen.shownAt << " ms";
        EXPECT_LE(seen.longestPause, kBeat + kTurnWork * TreeSlowness())
            << "the event loop stood still for " << seen.longestPause << " ms";
        ASSERT_GE(seen.closedAt, 0);
        EXPECT_LT(seen.ended - seen.closedAt, 1000)
            << "the compile went on " << seen.ended - seen.closedAt << " ms after the close";
        EXPECT_EQ(ShowingProgressWindow(), nullptr);
        EXPECT_FALSE(window->isBusy());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("stopped while it waited for the database")))
            << boxes[0].text.toStdString();
    }

    const QString kOther = QStringLiteral("vad-test-other");
    // A statement that waits turns the windows every 100 ms: the pause the design makes,
    // to which a turn's own work adds.
    static constexpr int kBeat = 100;
    // The most a turn's own work may add to it, as shipped: the click's turn starts the
    // command and shows its window. A round trip on the windows' thread would stand still
    // until the lock's or the silence's bound, seconds, far beyond it.
    static constexpr int kTurnWork = 100;
};

TEST_P(ServerWaitTest, ALockHeldElsewhereShowsTheWaitAndItsCloseEndsIt) {
    openCompile();
    QSqlQuery lock = other();
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(lock.exec(QStringLiteral("LOCK TABLE tblPrice IN ACCESS EXCLUSIVE MODE")));

    screenHost.waits.clear();
    const ClosedWait seen = compileClosingTheWait(QStringLiteral("Waiting for"), false);
    expectEndedByTheClose(seen);
    EXPECT_TRUE(seen.shownText.contains(QStringLiteral("another program or user may hold what it reads")))
        << seen.shownText.toStdString();
    EXPECT_TRUE(reports.isEmpty());
    // The status line named the wait while it lasted.
    ASSERT_EQ(screenHost.waits.size(), 2) << screenHost.waits.join('|').toStdString();
    EXPECT_TRUE(screenHost.waits[0].startsWith(QStringLiteral("Waiting for the database server")));
    // What it reads, in the user's words, never a table's name.
    EXPECT_TRUE(screenHost.waits[0].contains(QStringLiteral("(reading ")) &&
                !screenHost.waits[0].contains(QStringLiteral("tbl")) &&
                screenHost.waits[0].endsWith(QStringLiteral("), please wait...")))
        << screenHost.waits[0].toStdString();
    EXPECT_EQ(screenHost.waits[1], QString());

    // The lock gone, the same window compiles.
    ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    boxes.clear();
    clickCompile();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(reports.size(), 1);
}

TEST_P(ServerWaitTest, AFrozenServerEndsTheCompileWithinTheBoundAndTheNextOneRunsOnceItAnswers) {
    openCompile();
    setServerSilenceMs(2000);
    server->freeze(programSessions());

    Pauses pauses;
    const EventLoopTurns turns([&] { pauses.turn(); });
    pauses.counting = true;
    pauses.clock.start();
    QElapsedTimer wall;  // the bound is the server's silence in wall time
    wall.start();
    clickCompile();
    const qint64 ended = wall.elapsed();
    server->thaw();

    EXPECT_GT(ended, 2000);
    EXPECT_LT(ended, 8000) << "the compile went on " << ended << " ms against a frozen server";
    EXPECT_LE(pauses.longest, kBeat + 200 * TreeSlowness())
        << "the event loop stood still for " << pauses.longest << " ms";
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(window->isBusy());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("has not answered for 2 seconds")))
        << boxes[0].text.toStdString();

    boxes.clear();
    clickCompile();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(reports.size(), 1);
}

TEST_P(ServerWaitTest, TheServerRestartedWhileTheWindowStoodIdleServesTheNextCompile) {
    openCompile();
    server->shutDown();
    while (!server->shutDownDone())
        QTest::qWait(10);
    ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();

    clickCompile();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(reports.size(), 1);
}

// A compile that has to open the connection while the server is stopped is told so in
// the program's words, not the client library's; once the server runs, the next compile runs.
TEST_P(ServerWaitTest, AServerStoppedBeforeTheCompileIsToldInTheProgramsWords) {
    openCompile();
    Connections::release(ctx.connString);
    server->shutDown();
    while (!server->shutDownDone())
        QTest::qWait(10);
    clickCompile();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("does not take connections: it is stopped")))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("Cannot connect"))) << boxes[0].text.toStdString();
    EXPECT_EQ(reports.size(), 0);

    ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
    boxes.clear();
    clickCompile();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(reports.size(), 1);
}

// A command that has to open the connection (the program's was closed, or the server
// restarted under it) while the server answers no new connection: the windows turn all
// through the connect, the progress window says so and its close ends the wait, nothing
// kept; once the server answers, the next compile runs.
TEST_P(ServerWaitTest, AConnectToAFrozenServerWaitsBesideTheWindowsAndItsCloseEndsIt) {
    struct Case {
        const char* name;
        bool restart;  // else the program's connection is closed
    };
    openCompile();
    for (const Case c : {Case{"opened afresh", false}, Case{"opened again after a restart", true}}) {
        SCOPED_TRACE(c.name);
        const qsizetype reported = reports.size();
        if (c.restart) {
            server->shutDown();
            while (!server->shutDownDone())
                QTest::qWait(10);
            ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
        } else {
            Connections::release(ctx.connString);
        }
        server->freeze({});

        screenHost.waits.clear();
        expectEndedByTheClose(compileClosingTheWait(QStringLiteral("(connecting)"), true));
        EXPECT_EQ(reports.size(), reported);
        ASSERT_EQ(screenHost.waits.size(), 2) << screenHost.waits.join('|').toStdString();
        EXPECT_TRUE(screenHost.waits[0].endsWith(QStringLiteral("(connecting), please wait...")));
        EXPECT_EQ(screenHost.waits[1], QString());

        server->thaw();
        boxes.clear();
        clickCompile();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        EXPECT_EQ(reports.size(), reported + 1);
        boxes.clear();
    }
}

// The whole server frozen at a random moment of a compile (its reads, its calculation,
// its save, its report): closing the progress window ends the compile within a second,
// and left alone the silence bound ends it with its message; once the server goes on,
// the next compile runs.
TEST_P(ServerWaitTest, AServerFrozenAtAnyMomentOfACompileEndsItByTheCloseOrTheBound) {
    const Deadline deadline(90, "a compile against a frozen server", [this] { server->thaw(); });
    openCompile();
    QElapsedTimer clock;
    clock.start();
    clickCompile();  // the first compile tells how long one takes here
    const qint64 whole = clock.elapsed();
    ASSERT_EQ(reports.size(), 1);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", a compile of " << whole << " ms");
    std::mt19937 random(seed);
    setServerSilenceMs(2000);
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "closed" : "left to the bound");
        const qint64 moment = std::uniform_int_distribution<qint64>(0, std::max<qint64>(whole - 50, 1))(random);
        boxes.clear();
        const qsizetype reported = reports.size();
        const auto [frozenAt, closedAt, ended, afterClose] =
            RunFrozenFrom(*server, std::max<qint64>(moment, 1), closes, [this] { clickCompile(); });
        server->thaw();
        EXPECT_FALSE(window->isBusy());
        EXPECT_EQ(ShowingProgressWindow(), nullptr);
        if (frozenAt < 0 || reports.size() > reported) {
            // Its last round trip was over before the freeze: it ended with its report.
            EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << "the compile ended without its result or a message";
        if (closes) {
            ASSERT_GE(closedAt, 0);
            EXPECT_LT(afterClose, 1000) << "the compile went on " << afterClose << " ms after the close";
            // Stopped in a wait, or in its save, which tells its own cancel.
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("stopped")) ||
                        boxes[0].text.startsWith(QStringLiteral("The save was cancelled")))
                << boxes[0].text.toStdString();
        } else {
            EXPECT_LT(ended - frozenAt, 2000 + 5000) << "the compile went on " << ended - frozenAt << " ms";
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("has not answered for 2 seconds")))
                << boxes[0].text.toStdString();
        }
        // The server going on, the next compile runs.
        boxes.clear();
        clickCompile();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        EXPECT_EQ(reports.size(), reported + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerWaitTest, ::testing::Values(DbKind::PostgreSQL), dbKindName);

}  // namespace
