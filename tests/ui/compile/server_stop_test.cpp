// The PostgreSQL server shut down under a compile from the compilation window: the run
// ends within seconds with the server's reason, the windows keep turning meanwhile, and
// once the server is back the next compile runs without a restart of the program.

#include "engine/admin/server_database.h"
#include "platform/db/connections.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/progress_window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

class ServerStopTest : public CompileOnOwnServer {
protected:
    void TearDown() override {
        Connections::close(kLock);
        CompileOnOwnServer::TearDown();
    }

    // A session of the test's own holds the report table: the run's removal of the set
    // it replaces, beside the event loop, waits for it.
    void holdReportTable() {
        const TestsOwnStatements own;
        QSqlDatabase lock = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kLock);
        QSqlQuery q(lock);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE tblReport IN ACCESS EXCLUSIVE MODE")));
    }
    // Whether a session of the server waits for a lock now.
    bool runWaits() {
        const TestsOwnStatements own;
        QSqlQuery q(QSqlDatabase::database(kLock, false));
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")) &&
               q.next() && q.value(0).toInt() > 0;
    }

    const QString kLock = QStringLiteral("vad-test-lock");
};

TEST_P(ServerStopTest, TheCompileEndsWithTheServersReasonAndTheNextOneRunsOnceItIsBack) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    holdReportTable();

    ThreadClock sinceShutDown;  // the windows' thread's own time, whatever the load
    qint64 lastTurn = -1, longestPause = 0;
    const EventLoopTurns turns([&] {
        if (!sinceShutDown.isValid())
            return;
        const qint64 now = sinceShutDown.elapsed();
        if (lastTurn >= 0)
            longestPause = std::max(longestPause, now - lastTurn);
        lastTurn = now;
    });
    screenHost.onYield = [&](int) {
        if (!sinceShutDown.isValid() && ShowingProgressWindow() && runWaits()) {
            server->shutDown();
            sinceShutDown.start();
        }
    };
    auto* compileButton = child<QPushButton>(window, QStringLiteral("cmdCompile"));
    QTest::mouseClick(compileButton, Qt::LeftButton, {}, compileButton->rect().center());
    screenHost.onYield = nullptr;
    ASSERT_TRUE(sinceShutDown.isValid()) << "the run never waited for the report table";
    const qint64 ended = sinceShutDown.elapsed();

    EXPECT_LT(ended, 20000) << "the run went on " << ended << " ms after the server was shut down";
    EXPECT_LT(longestPause, 2000) << "the event loop stood still for " << longestPause << " ms";
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_FALSE(window->isBusy());
    // In the program's words, whether the server's last words were read or the statement
    // then running met a closed socket; never the server's or the client library's text.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Error Message:"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(
        QStringLiteral("The database server closed the connection; nothing of this save was stored.")))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("terminating connection due to administrator command")) ||
                 boxes[0].text.contains(QStringLiteral("server closed the connection unexpectedly")))
        << boxes[0].text.toStdString();

    // The server back, the same window compiles on it.
    while (!server->shutDownDone())
        QTest::qWait(10);
    Connections::close(kLock);
    ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
    boxes.clear();
    QTest::mouseClick(compileButton, Qt::LeftButton, {}, compileButton->rect().center());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(reports.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerStopTest, ::testing::Values(DbKind::PostgreSQL), dbKindName);

}  // namespace
