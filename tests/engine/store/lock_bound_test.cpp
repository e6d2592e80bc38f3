// A save's waits for other users' locks share one bound, its time left carried from one
// lock statement to the next; the test shortens the bound for itself.

#include "engine/compile/report_store.h"
#include "engine/queries/product_weights.h"
#include "engine/store/engine_part.h"
#include "engine/store/record_locks.h"
#include "platform/db/connections.h"
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QElapsedTimer>
#include <libpq-fe.h>

namespace {

const QString kHeldCode = QStringLiteral("11.01.11.1_01a");
const QDate kHeldWeightDate(2000, 1, 1);
// The test's bound, and how long another user holds the save's first record.
constexpr int kSaveBoundMs = 3000, kFirstHeldMs = 2000;

class LockBoundTest : public BasketTest {
protected:
    void arrange() override {
        addOutlet(1, 5);
        addProd(1, kHeldCode, 0, 1);
        addWeight(1, kHeldCode, 2, 0.5);
        setLockWaitMs(kSaveBoundMs);
        Connections::release(ctx.connString);
    }
    void TearDown() override {
        setLockWaitMs(kLockWaitSeconds * 1000);
        Connections::release(ctx.connString);
        BasketTest::TearDown();
    }
};

// Another user's session of the test's own, through the client library: its statements
// run on the server while the test goes on.
class RawSession {
public:
    explicit RawSession(const DatabaseTarget& target) {
        const QString info = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                                 .arg(target.host)
                                 .arg(target.port)
                                 .arg(target.database, target.user);
        conn_ = PQconnectdb(info.toUtf8().constData());
    }
    ~RawSession() {
        if (!conn_)
            return;
        if (PGcancel* cancel = PQgetCancel(conn_)) {
            char message[256];
            PQcancel(cancel, message, int(sizeof message));
            PQfreeCancel(cancel);
        }
        while (PGresult* res = PQgetResult(conn_))
            PQclear(res);
        PQfinish(conn_);
    }
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;
    bool ok() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
    bool send(const char* sql) { return PQsendQuery(conn_, sql) == 1; }
    // The first value of the first row of sql, run now; empty when none.
    QString value(const char* sql) {
        PGresult* res = PQexec(conn_, sql);
        const QString v = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0
                              ? QString::fromUtf8(PQgetvalue(res, 0, 0))
                              : QString();
        PQclear(res);
        return v;
    }
    int pid() const { return PQbackendPID(conn_); }

private:
    PGconn* conn_ = nullptr;
};

TEST_P(LockBoundTest, ASavesTimeLeftIsCarriedToItsNextLockStatement) {
    if (IsSkipped() || HasFatalFailure())
        return;
    boundHold("another user's save of the outlet and of its weight row");
    // One user holds the outlet for kFirstHeldMs (the server ends their save itself);
    // another holds the weight row until the test ends.
    RawSession outlet(DatabaseTarget::fromConnectionString(ctx.connString));
    RawSession weight(DatabaseTarget::fromConnectionString(ctx.connString));
    ASSERT_TRUE(outlet.ok() && weight.ok());
    ASSERT_TRUE(weight.send("BEGIN; SELECT 1 FROM tblProdWeight WHERE EstSN = 1 FOR UPDATE; SELECT pg_sleep(600)"));
    ASSERT_TRUE(outlet.send(QStringLiteral("BEGIN; SELECT 1 FROM tblEst WHERE EstSN = 1 FOR UPDATE; SELECT "
                                           "pg_sleep(%1); COMMIT")
                                .arg(kFirstHeldMs / 1000.0)
                                .toLatin1()
                                .constData()));
    const auto holding = [&](int pid) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event = 'PgSleep'"),
                      {pid})
                   .toInt() == 1;
    };
    QElapsedTimer clock;
    clock.start();
    while (!(holding(outlet.pid()) && holding(weight.pid())))
        ASSERT_LT(clock.elapsed(), 20000) << "the other users' saves never held their records";

    // The save waits for the outlet until its holder ends (about kFirstHeldMs), then for
    // the weight row only what is left of its bound: kSaveBoundMs in all, not kFirstHeldMs +
    // kSaveBoundMs.
    clock.restart();
    const AppError error = raised([&] { engine().SaveProdWeight(1, kHeldCode, kHeldWeightDate, 7.0, 0.7); });
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(error.number(), ErrorNumber::RecordsBusy);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Another user is saving these records.")))
        << error.description().toStdString();
    EXPECT_GE(waited, kSaveBoundMs - 300);
    EXPECT_LT(waited, kSaveBoundMs + (kFirstHeldMs * 3) / 4) << "the weight row had a bound of its own";
    endHoldBound("another user's save of the outlet and of its weight row");
}

// A compilation's save of a set waits for another save of the same set on an advisory
// lock, which shares the save's one bound: once it has waited there, the rows another
// user holds after it get only what is left, not the bound again.
TEST_P(LockBoundTest, TheAdvisoryLockOfASetsSaveSharesTheSavesBound) {
    if (IsSkipped() || HasFatalFailure())
        return;
    boundHold("another user's save of the set and of its report row");
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Curr_Date) VALUES (1, 1, 1, "
                        "'2000-03-01')"));
    const DatabaseTarget target = DatabaseTarget::fromConnectionString(ctx.connString);
    RawSession row(target), set(target), look(target);
    ASSERT_TRUE(row.ok() && set.ok() && look.ok());
    // One user holds the set's stored row until the test ends.
    ASSERT_TRUE(row.send("BEGIN; SELECT 1 FROM tblReport FOR UPDATE; SELECT pg_sleep(600)"));
    QElapsedTimer clock;
    clock.start();
    while (look.value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = "
                                     "'PgSleep'")
                          .arg(row.pid())
                          .toLatin1()
                          .constData()) != QLatin1String("1"))
        ASSERT_LT(clock.elapsed(), 20000) << "the other user's save never held its row";
    const auto save = [&] {
        return raised([&] {
            EnginePart<ReportStore>(ctx).SaveReport({}, QStringLiteral("01/2000"), QStringLiteral("02/2000"),
                                                    QStringLiteral("03/2000"), 1, 1, {}, false);
        });
    };
    // The save's set lock, as the server holds it while the save waits for the row.
    QString setLock;
    host.duringYield = [&](int) {
        if (setLock.isEmpty())
            setLock = look.value("SELECT classid || ', ' || objid FROM pg_locks WHERE locktype = 'advisory' AND "
                                 "granted AND objsubid = 2 AND database = (SELECT oid FROM pg_database WHERE datname = "
                                 "current_database()) LIMIT 1");
    };
    EXPECT_EQ(save().number(), ErrorNumber::RecordsBusy);
    host.duringYield = {};
    ASSERT_FALSE(setLock.isEmpty()) << "the save took no lock of its set";

    // Another save of the set holds it for kFirstHeldMs: the save waits there, then for
    // the row only what is left of its bound.
    ASSERT_FALSE(
        set.value(QStringLiteral("SELECT pg_advisory_lock(%1)::text").arg(setLock).toLatin1().constData()).isNull());
    ASSERT_TRUE(set.send(QStringLiteral("SELECT pg_sleep(%1); SELECT pg_advisory_unlock(%2)")
                             .arg(kFirstHeldMs / 1000.0)
                             .arg(setLock)
                             .toLatin1()
                             .constData()));
    clock.restart();
    const AppError error = save();
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(error.number(), ErrorNumber::RecordsBusy);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Another user is saving these records.")))
        << error.description().toStdString();
    EXPECT_GE(waited, kSaveBoundMs - 300);
    EXPECT_LT(waited, kSaveBoundMs + (kFirstHeldMs * 3) / 4) << "the row had a bound of its own";
    endHoldBound("another user's save of the set and of its report row");
}

VAD_SERVER_KIND(LockBoundTest);

}  // namespace
