// A Cancel that comes once a save's commit has ended stops nothing: everything is stored,
// and the save tells so, never that it was stopped.

#include "engine/store/engine_part.h"
#include "engine/store/outlet_store.h"
#include "platform/db/connections.h"
#include "tests/engine/store/outlet_fixture.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>

namespace {

class StopAfterCommitTest : public OutletFixture {
protected:
    // The first value of sql for a session of another program.
    QVariant othersSee(const QString& sql) {
        const TestsOwnStatements own;
        const QString name = QStringLiteral("another program's look");
        QVariant value;
        {
            QSqlDatabase db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, name);
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        Connections::close(name);
        return value;
    }
    // Whether the outlet's row is gone for a session of another program: the commit ended.
    bool goneForOthers(int estSN) {
        const QVariant left = othersSee(QStringLiteral("SELECT COUNT(*) FROM tblEst WHERE EstSN = %1").arg(estSN));
        return left.isValid() && left.toInt() == 0;
    }
    // Whether a session waits for the lock the commit's check takes (on a server).
    bool commitWaits() {
        return othersSee(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 8801 "
                                        "AND NOT granted"))
                   .toInt() > 0;
    }
};

}  // namespace

TEST_P(StopAfterCommitTest, ACancelOnceTheCommitHasEndedIsToldAsSaved) {
    const int estSN = addOutlet({{"EstID", "C-1"}, {"EstName", "Committed"}});
    // The commit waits for the test, so that the stop can come once it has ended: on a file
    // for another program's read, on a server for a lock a check made at the commit takes.
    if (isPg()) {
        exec(QStringLiteral("CREATE FUNCTION vad_commit_waits() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN PERFORM pg_advisory_xact_lock(8801); RETURN NULL; END $$"));
        exec(QStringLiteral("CREATE CONSTRAINT TRIGGER vad_commit_waits AFTER DELETE ON tblEst DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION vad_commit_waits()"));
        beginAnotherUsersSave();
        execAsAnotherUser(QStringLiteral("SELECT pg_advisory_xact_lock(8801)"));
    } else {
        beginAnotherProgramsRead();
    }
    bool stopped = false;
    host.duringYield = [&](int) {
        // A statement before the commit may take a turn too on a busy machine.
        if (stopped || (isPg() && !commitWaits()))
            return;
        stopped = true;
        if (isPg())
            endAnotherUsersSave();
        else
            endAnotherProgramsRead();
        // The user's Cancel, once the commit has ended.
        const QDeadlineTimer bound(20000);
        while (!goneForOthers(estSN) && !bound.hasExpired())
            QThread::msleep(10);
        host.setCancel(true);
    };
    bool told = false;
    EXPECT_NO_THROW(told = EnginePart<OutletStore>(ctx).DelEst(QString::number(estSN)));
    EXPECT_TRUE(stopped) << "the commit did not wait";
    EXPECT_TRUE(told);
    EXPECT_TRUE(goneForOthers(estSN));
}

VAD_BOTH_KINDS(StopAfterCommitTest);
