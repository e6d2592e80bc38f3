// Several writers at once: saves of one stored set, a command that the event loop
// starts while a save is open, a two-step run that fails half-way, and months out of
// order. Interleaving goes through the host's yield and through the database's own
// locks, never through sleeps.
#include "engine/compile/compilation_run.h"
#include "platform/core/transaction_gate.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"
#include "tests/engine/compile/register_loader.h"

#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace {

// On SQLite a writer that finds the write lock taken calls this, again and again until
// the lock is free: it says so, and waits on.
int noteBusy(void* waiting, int) {
    static_cast<std::atomic<bool>*>(waiting)->store(true);
    QThread::yieldCurrentThread();
    return 1;
}

class ConcurrentWrites : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeRegister(smallRegister());
    }

    CompileRequest march() const {
        CompileRequest r = monthsRequest(CompileMethod::Outlet, 2, false);
        r.includeImputed = true;
        return r;
    }
    SaveReportOutcome save(const ZOREngine& e, const ReportTable& report) const {
        const CompileRequest r = march();
        return e.SaveReport(report, r.baseMonth, r.prevMonth, r.currMonth, r.methodCode(), r.formula, report.flags);
    }
    int storedRows() { return count("tblReport", "CompileMethod = 2 AND ImputeFormula = 2"); }
    QStringList storedSet() {
        return rowTexts("SELECT ISIC, Digit, [Code], EstSN, DIZ, Report_By FROM tblReport "
                        "WHERE CompileMethod = 2 AND ImputeFormula = 2 ORDER BY ISIC, [Code], EstSN");
    }
    QStringList prices() {
        const QueryResult rows = query("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice "
                                       "ORDER BY EstSN, [Code], [Date]");
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(rows.cell(r, 0).toString(), rows.cell(r, 1).toString(), rows.cell(r, 2).toString(),
                            rows.cell(r, 3).toString(), rows.cell(r, 4).toString());
        return out;
    }
};

// Another program saves the same set while this one is inside its save's transaction
// (after its delete, before its rows): it waits for this save's end, then replaces
// the set whole. Any number of such saves leave exactly one complete set.
TEST_P(ConcurrentWrites, TwoSavesOfOneSetAtOnceLeaveOneCompleteSet) {
    const ReportTable report = engine().RunCompilation(march()).report;
    ASSERT_GT(report.size(), 10);
    exec("DELETE FROM tblReport");

    std::atomic<bool> otherWaiting{false}, otherDone{false};
    QString otherError;
    const QString connection = ctx.connString;
    QThread* other = QThread::create([&] {
        EngineContext theirs;  // another program: its own connection, a host of its own
        theirs.dataSource = ctx.dataSource;
        theirs.connString = connection;
        QSqlDatabase db = Connections::pooled(connection, nullptr);
        const QString name = db.connectionName();
        if (!isPg()) {
            const QVariant handle = db.driver()->handle();
            sqlite3_busy_handler(*static_cast<sqlite3* const*>(handle.constData()), noteBusy, &otherWaiting);
        }
        try {
            save(ZOREngine(theirs), report);
        } catch (const AppError& e) {
            otherError = e.description();
        }
        db = QSqlDatabase();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        otherDone = true;
    });

    // On the server a third connection sees the other save wait on a lock (this save's
    // own connection is busy streaming its rows).
    const QString observerName = QStringLiteral("observer");
    QSqlDatabase observer;
    if (isPg())
        observer = Connections::open(DatabaseTarget::fromConnectionString(connection), nullptr, observerName);
    bool started = false;
    bool otherFinishedInside = false;
    host.duringYield = [&](int) {
        if (started)
            return;
        started = true;
        other->start();
        // Until the other save waits on this one (or, were nothing to stop it, ends).
        const QDeadlineTimer deadline(60000);
        while (!otherWaiting && !otherDone && !deadline.hasExpired()) {
            if (isPg()) {
                QSqlQuery q(observer);
                if (q.exec("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted") && q.next() &&
                    q.value(0).toInt() > 0)
                    otherWaiting = true;
            }
            QThread::yieldCurrentThread();
        }
        otherFinishedInside = otherDone;
    };
    save(engine(), report);
    host.duringYield = nullptr;
    if (isPg()) {
        observer.close();
        observer = QSqlDatabase();
        QSqlDatabase::removeDatabase(observerName);
    }
    ASSERT_TRUE(started);
    other->wait();
    delete other;

    EXPECT_FALSE(otherFinishedInside) << "the other save ran through while this one was open";
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(storedRows(), report.size());
}

// In the program the other command comes from the event loop of this save's own
// yield: it would run on the same connection, inside this very transaction (or, on
// the server, break into the rows it is streaming). Any command of the engine is
// refused with a message until the save has ended, and the save is whole.
TEST_P(ConcurrentWrites, ACommandStartedWhileASaveIsOpenIsRefused) {
    const ReportTable report = engine().RunCompilation(march()).report;
    const int outlets = count("tblEst");
    QStringList answers;
    bool tried = false;
    host.duringYield = [&](int) {
        if (tried)
            return;
        tried = true;
        const ZOREngine second(ctx);
        for (const auto& command : std::initializer_list<std::function<void()>>{
                 [&] { save(second, report); },                // "Save to DB" of a report window
                 [&] { second.DelEst(QStringLiteral("1")); },  // one statement outside a transaction
                 [&] { second.GetEst(9, QStringLiteral("none")); },
             }) {
            try {
                command();
                answers << QStringLiteral("(done)");
            } catch (const AppError& e) {
                answers << e.description();
            }
        }
    };
    save(engine(), report);
    host.duringYield = nullptr;

    ASSERT_TRUE(tried);
    EXPECT_EQ(answers, QStringList(3, QString::fromUtf8(TransactionGate::busyText())));
    EXPECT_EQ(count("tblEst"), outlets);
    EXPECT_EQ(storedRows(), report.size());
    // Once the save has ended, the same commands run.
    EXPECT_NO_THROW(save(engine(), report));
    EXPECT_EQ(engine().GetEst(9, QStringLiteral("none")).rowCount(), outlets + 1);
    EXPECT_EQ(storedRows(), report.size());
}

// Both passes of a two-step run are one transaction: a failure in the second pass (the
// user cancels its build) takes back the first pass's set and imputed prices too.
TEST_P(ConcurrentWrites, ATwoStepRunFailingInItsSecondPassLeavesTheOldSetAndPrices) {
    CompileRequest feb = monthsRequest(CompileMethod::Outlet, 2, true);
    feb.baseMonth = feb.prevMonth = "01/2002";
    feb.currMonth = "02/2002";
    feb.includeImputed = true;
    engine().RunCompilation(feb);
    engine().RunCompilation(march());  // the good set of 03/2002 already stored
    const QStringList setBefore = storedSet();
    const QStringList pricesBefore = prices();

    CompileRequest twoStep = march();
    twoStep.twoStep = true;
    host.progressLog.clear();
    host.duringYield = [&](int) {
        if (host.progressLog.count(QStringLiteral("open Compile VAD Index by Outlet")) == 2)
            host.setCancel(true);
    };
    const AppError e = raised([&] { engine().RunCompilation(twoStep); });
    host.duringYield = nullptr;
    EXPECT_TRUE(e.description().contains(QStringLiteral("cancelled"))) << e.description().toStdString();
    // The first pass had stored its set and imputed prices before the second began.
    EXPECT_EQ(host.progressLog.count(QStringLiteral("open Saving VAD Indices")), 1);
    EXPECT_EQ(storedSet(), setBefore);
    EXPECT_EQ(prices(), pricesBefore);

    // Run whole, the same request stores its set and prices.
    const CompilationOutcome done = engine().RunCompilation(twoStep);
    EXPECT_EQ(done.passes, 2);
    EXPECT_GT(done.saved.pricesWritten, 0);
    EXPECT_NE(prices(), pricesBefore);
}

// Months out of order are refused before anything is read or stored, for every caller.
TEST_P(ConcurrentWrites, MonthsOutOfOrderAreRefusedBeforeAnythingIsRead) {
    engine().RunCompilation(march());
    const QStringList setBefore = storedSet();
    struct Case {
        const char *base, *prev, *curr, *says;
    };
    const Case cases[] = {
        {"01/2002", "03/2002", "03/2002", "The current month 03/2002 must come after the previous month 03/2002"},
        {"01/2002", "03/2002", "02/2002", "The current month 02/2002 must come after the previous month 03/2002"},
        {"03/2002", "02/2002", "03/2002", "The base month 03/2002 must not come after the previous month 02/2002"},
        {"02/2003", "02/2002", "03/2002", "The base month 02/2003 must not come after the previous month 02/2002"},
        {"13/2002", "02/2002", "03/2002", "\"13/2002\" is not a month"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        for (bool twoStep : {false, true}) {
            CompileRequest r = march();
            r.baseMonth = c.base;
            r.prevMonth = c.prev;
            r.currMonth = c.curr;
            r.twoStep = twoStep;
            host.progressLog.clear();
            const AppError e = raised([&] { engine().RunCompilation(r); });
            EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.says))) << e.description().toStdString();
            EXPECT_TRUE(host.progressLessWaits().isEmpty()) << host.progressLog.join(", ").toStdString();
            EXPECT_EQ(raised([&] { engine().BuildPriceChain(r); }).description(), e.description());
        }
    }
    EXPECT_EQ(storedSet(), setBefore);
    // A base month equal to the previous month is a month in order.
    CompileRequest same = march();
    same.baseMonth = same.prevMonth;
    EXPECT_NO_THROW(engine().RunCompilation(same));
}

VAD_BOTH_KINDS(ConcurrentWrites);

}  // namespace
