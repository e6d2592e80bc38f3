/*
 * Runs a save in a child process, follows its printed lines and kills it at a chosen row change or
 * after a delay. One complete run first gives the number of row changes, the rows after the save
 * and its duration; the kills are then placed by these, with the old rows restored before each. On
 * PostgreSQL the stop is made by triggers and an advisory lock held by the harness's own
 * connection, otherwise the child counts and reports the kill point itself. The order of locking,
 * killing, unlocking and waiting matters throughout.
 */
#include "tests/support/kill_harness.h"

#include "platform/db/connections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The advisory lock the server's kill point waits for.
constexpr long long kLockKey = 515050;

QString lineOf(QProcess& child) { return QString::fromUtf8(child.readLine()).trimmed(); }

}  // namespace

QString SaveChildPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vad-save-child"); }

// The space belongs to the match: with key "POINTS" the line "POINTS 12" gives "12", while
// "POINTSX 12" is passed over.
QString SaveChildRun::value(const QString& key) const {
    for (const QString& line : lines)
        if (line.startsWith(key + QLatin1Char(' ')))
            return line.mid(key.size() + 1);
    return {};
}

// The child's output is read line by line, so a line break inside a message arrives as a backslash
// and an n, and is turned back here.
QStringList SaveChildRun::messages() const {
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("MESSAGE ")))
            out << line.mid(8).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return out;
}

KillHarness::KillHarness(const EngineContext& ctx) : ctx_(ctx) {}

bool KillHarness::isPg() const { return ctx_.dataSource == 2; }

// PostgreSQL lets only the session that took an advisory lock release it. The lock and unlock
// statements of run() both pass through here, so they must reach the same connection.
void KillHarness::exec(const QString& sql) {
    QSqlQuery q(Connections::pooled(ctx_.connString, nullptr));
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Returns -1 after a failure, which the callers' "> 0" tests take as no: serverStopped() then says
// false and waitForBackendGone() stops waiting.
long long KillHarness::scalar(const QString& sql) {
    QSqlQuery q(Connections::pooled(ctx_.connString, nullptr));
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return -1;
    }
    return q.value(0).toLongLong();
}

// Every row change of the tables counts; the killAt-th waits for the test's lock.
void KillHarness::prepareServer(const QStringList& tables, long long killAt) {
    exec(QStringLiteral("SET client_min_messages TO warning"));
    exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS vad_kill_seq"));
    exec(QStringLiteral("ALTER SEQUENCE vad_kill_seq RESTART"));
    // Comes before the triggers, since CREATE TRIGGER needs the function to exist.
    armServer(killAt);
    for (const QString& table : tables) {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS vad_kill_%1 ON %1").arg(table));
        exec(QStringLiteral("CREATE TRIGGER vad_kill_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                            "EXECUTE FUNCTION vad_kill_point()")
                 .arg(table));
    }
}

// The row change that stops; none when killAt is not above 0 (the test's own changes).
void KillHarness::armServer(long long killAt) {
    // The sequence counts from 1, so 0 matches no row change and the triggers only count; a killAt
    // of -1 becomes 0. Replacing the function leaves the triggers on the tables attached to it.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION vad_kill_point() RETURNS trigger LANGUAGE plpgsql AS $$ "
                        "BEGIN IF nextval('vad_kill_seq') = %1 THEN PERFORM pg_advisory_lock(%2); END IF; "
                        "RETURN NULL; END $$")
             .arg(std::max(killAt, 0LL))
             .arg(kLockKey));
}

// A restarted sequence already shows 1 as its last_value before its first use; is_called tells
// that apart from one counted change. Sequences are not rolled back, so the count does not depend
// on the save's outcome.
long long KillHarness::serverPoints() {
    return scalar(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM vad_kill_seq"));
}

// The harness's own lock is granted and so not counted; a waiting entry is the save standing at
// its kill point.
bool KillHarness::serverStopped() {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                                 "objid = %1")
                      .arg(kLockKey)) > 0;
}

// A killed client's server process ends its transaction by itself, a moment later.
void KillHarness::waitForBackendGone(const QString& backend) {
    if (backend.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    while (scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(backend.toLongLong())) >
           0) {
        if (timer.elapsed() > 30000) {
            ADD_FAILURE() << "the server process " << backend.toStdString() << " of the killed save did not end";
            return;
        }
        QThread::msleep(5);
    }
}

SaveChildRun KillHarness::run(const QStringList& command, const QStringList& watchedTables, long long killAt,
                              int delayMs, const QStringList& options, const std::function<void()>& onReady) {
    SaveChildRun out;
    const bool stopOnServer = isPg() && killAt > 0;
    if (isPg() && !watchedTables.isEmpty())
        prepareServer(watchedTables, killAt);
    // Must be held before the child starts, or the chosen row change would get the lock at once
    // and run on.
    if (stopOnServer)
        exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLockKey));

    QStringList args = options;
    if (killAt > 0 && !isPg())
        args << QStringLiteral("--kill-at") << QString::number(killAt);
    if (!watchedTables.isEmpty())
        args << QStringLiteral("--watch") << watchedTables.join(QLatin1Char(','));
    args << ctx_.connString << command;

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(SaveChildPath(), args);
    QElapsedTimer timer, sinceReady;
    timer.start();
    QString backend;
    bool ready = false;
    auto killNow = [&] {
        child.kill();
        child.waitForFinished(30000);
        out.killed = true;
    };
    while (!out.killed && timer.elapsed() < 600000) {
        // A child blocked on the server prints nothing, so the lock has to be polled: every 5 ms
        // once it is ready, otherwise 100 ms is enough.
        if (!child.canReadLine() && !child.waitForReadyRead(ready && stopOnServer ? 5 : 100)) {
            // Asks for a line again because the last output can arrive together with the end of
            // the process.
            if (child.state() == QProcess::NotRunning && !child.canReadLine())
                break;
            if (ready && stopOnServer && serverStopped())
                killNow();
            continue;
        }
        while (child.canReadLine() && !out.killed) {
            const QString line = lineOf(child);
            out.lines << line;
            if (line.startsWith(QLatin1String("READY"))) {
                ready = true;
                sinceReady.start();
                // "READY 1234" gives "1234", the server process to wait for later; a bare "READY"
                // gives an empty text, and that wait is left out.
                backend = line.mid(6);
                if (onReady)
                    onReady();
                // The child is released only after onReady has returned, so whatever onReady does
                // is done before the save goes on.
                if (options.contains(QStringLiteral("--wait"))) {
                    child.write("\n");
                    child.waitForBytesWritten(5000);
                    child.closeWriteChannel();
                }
                if (delayMs >= 0) {
                    QThread::msleep(delayMs);
                    killNow();
                }
            } else if (line == QLatin1String("KILLPOINT")) {
                killNow();
            }
        }
    }
    // Reached when the time ran out. The failure is set here because killNow() marks the run as
    // killed, and the check of the exit below is then passed over.
    if (!out.killed && child.state() != QProcess::NotRunning) {
        out.failure = QStringLiteral("the child did not end within ten minutes");
        killNow();
    }
    out.elapsedMs = ready ? sinceReady.elapsed() : 0;
    while (child.canReadLine())
        out.lines << lineOf(child);
    // Unlocking comes after the kill and before the wait: the server process is blocked on this
    // lock and can notice its lost client only once it gets it.
    if (stopOnServer)
        exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLockKey));
    if (isPg())
        waitForBackendGone(backend);
    // The triggers stay on the tables, so the test's next changes, such as restoring the rows,
    // would otherwise still be compared with the old kill number.
    if (stopOnServer)
        armServer(0);
    if (!out.killed) {
        // A zero exit alone is not enough; the child must also have printed DONE.
        out.finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                       out.lines.contains(QStringLiteral("DONE"));
        if (!out.finished && out.failure.isEmpty())
            out.failure = QStringLiteral("the child failed (exit %1): %2\n%3")
                              .arg(child.exitCode())
                              .arg(out.lines.join(QLatin1Char('\n')), QString::fromUtf8(child.readAllStandardError()));
    }
    return out;
}

void KillHarness::expectAllOrNothing(const SaveUnderKill& save, int randomKills) {
    save.restore();
    const QStringList before = save.rows();
    // With -1 for both nothing is killed, but the watched tables are still counted, which gives
    // the points used below.
    const SaveChildRun whole = run(save.command, save.watchedTables, -1, -1, save.options);
    ASSERT_TRUE(whole.finished) << whole.failure.toStdString();
    const long long points = isPg() ? serverPoints() : whole.value(QStringLiteral("POINTS")).toLongLong();
    const QStringList after = save.rows();
    ASSERT_NE(before, after) << "the save changed nothing: " << whole.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(points, 1);

    // Killed at a row change, the save had not committed: everything of before stays.
    QList<long long> at{1, 2, points / 4, points / 2, points * 3 / 4, points - 1, points};
    // unique() drops only equal neighbours, hence the sort. With 8 points the list is 1, 2, 2, 4,
    // 6, 7, 8, and 2 is run once.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (const long long point : at) {
        save.restore();
        const SaveChildRun killed = run(save.command, save.watchedTables, point, -1, save.options);
        EXPECT_TRUE(killed.killed) << "row change " << point << " of " << points << ": "
                                   << killed.failure.toStdString();
        EXPECT_EQ(save.rows(), before) << "killed at row change " << point << " of " << points;
    }
    // Killed at any moment, also while committing: the old rows or the new.
    const int span = int(std::max<qint64>(whole.elapsedMs * 6 / 5, 1));
    for (int i = 0; i < randomKills; ++i) {
        save.restore();
        const int delay = int(QRandomGenerator::global()->bounded(span + 1));
        const SaveChildRun killed = run(save.command, save.watchedTables, -1, delay, save.options);
        // Only the failure is checked: a child that ended by itself during the delay is marked as
        // killed too, and its rows are then those of the full save.
        EXPECT_TRUE(killed.failure.isEmpty()) << killed.failure.toStdString();
        const QStringList rows = save.rows();
        EXPECT_TRUE(rows == before || rows == after)
            << "killed " << delay << " ms into a save of " << whole.elapsedMs << " ms: " << rows.size()
            << " rows, neither the " << before.size() << " of before nor the " << after.size() << " of the save";
    }
}
