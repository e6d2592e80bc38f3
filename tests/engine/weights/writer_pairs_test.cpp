#include "engine/admin/server_database.h"
#include "engine/queries/basket_save.h"
#include "engine/queries/distribution_save.h"
#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/outlet_weight_imputation.h"
#include "engine/weights/product_weight_imputation.h"
#include "engine/zor_engine.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"
#include "tests/engine/weights/weights_fixture.h"
#include "tests/support/recording_host.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A writer of the program as a window or a run uses it, on a connection of its own (its
// thread's): true when it stored, false when it told its user something (then in told).
struct Writer {
    const char* what;
    std::function<bool(const EngineContext&, WeightDatePrompt&)> run;
};

// A run that found nothing to work on (the other writer moved the weight date) stored
// all there was to store.
bool completed(const WeightRunOutcome& outcome) {
    return outcome.end == WeightRunEnd::Completed || outcome.end == WeightRunEnd::NothingToDo;
}

const QString P = QStringLiteral("11.01.11.1_01");
const QString V = QStringLiteral("11.01.11.1_01a");

const Writer kWriters[] = {
    {"price save",
     [](const EngineContext& c, WeightDatePrompt&) {
         return ZOREngine(c).SavePrices({{V, 1, QDate(2024, 1, 1), 11, QStringLiteral("Actual")},
                                         {V, 2, QDate(2024, 1, 1), 12, QStringLiteral("Actual")}});
     }},
    {"product window Save",
     [](const EngineContext& c, WeightDatePrompt&) {
         ProductRow row;
         row.isVariety = true;
         row.code = V;
         row.weight = 9;
         row.share = 0.5;
         row.estSN = 2;
         row.weightDate = QDate(2000, 1, 1);
         BasketSave save;
         save.estSN = 2;
         save.outletWeight = BasketSave::OutletWeight{700, QDate(2000, 1, 1), {}};
         save.rows = {{row, ProductParts{true, true}}};
         ZOREngine(c).SaveBasket(save);
         return true;
     }},
    {"product weight",
     [](const EngineContext& c, WeightDatePrompt&) {
         return ZOREngine(c).SaveProdWeight(1, V, QDate(2000, 1, 1), 7.0, 0.7);
     }},
    {"outlet weight",
     [](const EngineContext& c, WeightDatePrompt&) { return ZOREngine(c).SaveEstWeight(1, 900, QDate(2000, 1, 1)); }},
    {"item weight",
     [](const EngineContext& c, WeightDatePrompt&) {
         return ZOREngine(c).SaveWeightByItem(QStringLiteral("11.01.11.1"), QStringLiteral("AR01"), 8);
     }},
    {"distribution Save",
     [](const EngineContext& c, WeightDatePrompt&) {
         DistributionSave save;
         save.date = QDate(2000, 1, 1);
         save.rows = {{false, 2, V, 9.0, 0.5}, {false, 1, V, 3.0, 0.5}};
         return ZOREngine(c).SaveDistribution(save).isEmpty();
     }},
    {"Activate Product", [](const EngineContext& c, WeightDatePrompt&) { return ZOREngine(c).ActivateProd(); }},
    {"Delete Product", [](const EngineContext& c, WeightDatePrompt&) { return ZOREngine(c).DelProd(2, V); }},
    {"weight date moved",
     [](const EngineContext& c, WeightDatePrompt&) {
         return ZOREngine(c).UpDateWeight(QDate(2000, 1, 1), QDate(2000, 2, 1));
     }},
    {"Global Distribute Item Weights",
     [](const EngineContext& c, WeightDatePrompt& p) {
         return completed(ItemWeightDistribution(c).RedistributeItemWeights(p));
     }},
    {"Global Impute Product Weights",
     [](const EngineContext& c, WeightDatePrompt& p) { return completed(globalImputeProductWeights(c, p)); }},
    {"Impute Outlet Weights",
     [](const EngineContext& c, WeightDatePrompt& p) {
         return completed(OutletWeightImputation(c).ImputeAllEstWeights(p));
     }},
    {"Impute Product Weights",
     [](const EngineContext& c, WeightDatePrompt& p) {
         return completed(ProductWeightImputation(c).ImputeAllProdWeights(p));
     }},
};

// What one writer did, run on a thread of its own.
struct Ended {
    bool stored = false;
    QStringList told;
};

// A user's program: a thread that keeps its connection and runs one writer when asked.
// The kept connections are the windows' thread's affair in the program: each user's
// connection is opened while the other waits (warmUp), and closed by the test's thread
// once both have ended.
class User {
public:
    User() {
        // A thread the thread checker sees end (Qt's own are not built with it).
        thread_ = std::thread([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    asked_.wait(lock, [this] { return job_ || done_; });
                    if (!job_)
                        break;
                    job = std::move(job_);
                    job_ = nullptr;
                }
                job();
            }
        });
    }
    ~User() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        asked_.notify_one();
        thread_.join();
    }
    // Opens this user's connection.
    void warmUp(const QString& connection) {
        ask([connection] {
            Connections::pooled(connection, nullptr);
            return Ended{true, {}};
        }).wait();
    }
    std::future<Ended> ask(std::function<Ended()> work) {
        auto task = std::make_shared<std::packaged_task<Ended()>>(std::move(work));
        std::future<Ended> ended = task->get_future();
        {
            std::lock_guard lock(mutex_);
            job_ = [task] { (*task)(); };
        }
        asked_.notify_one();
        return ended;
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::function<void()> job_;
    bool done_ = false;
};

}  // namespace

// Every pair of the program's writers run at once on a server, each on its own
// connection, both on the same records: each pair ends with both stored or one told in
// the program's words; no deadlock reaches a user.
class WriterPairsTest : public WeightsTest {
protected:
    void arrange() {
        for (const char* table :
             {"tblPrice", "tblProdWeight", "tblProd", "tblEstWeight", "tblEst", "tblItemWeight", "tblArea"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        addArea(QStringLiteral("AR01"));
        addItem(QStringLiteral("11.01.11.1"), QStringLiteral("AR01"), 6, 1);
        for (int sn = 1; sn <= 2; ++sn) {
            addOutlet(sn, QStringLiteral("O-%1").arg(sn), 5, QStringLiteral("AR01"), QStringLiteral("North"), 1);
            addEstWeight(sn, Jan2000, 500, 500);
            addProd(sn, P, true);
            addProd(sn, V, false);
            addProdWeight(sn, P, Jan2000, 5, 1);
            addProdWeight(sn, V, Jan2000, 5, 1);
            addPrice(sn, V, QDate(2024, 1, 1), 10);
        }
    }
    Ended run(const Writer& writer) {
        Ended ended;
        RecordingHost host;
        EngineContext mine = ctx;
        mine.host = &host;
        NoWeightDatePrompt noWindow;  // the date is the setting's
        try {
            ended.stored = writer.run(mine, noWindow);
        } catch (const AppError& e) {
            host.messages << e.description();
        }
        ended.told = host.messages;
        return ended;
    }
};

TEST_P(WriterPairsTest, EveryPairOfWritersAtOnceEndsStoredOrToldNeverInADeadlock) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString busy = QStringLiteral("Another user is saving these records.");
    User one;
    User two;
    one.warmUp(ctx.connString);
    two.warmUp(ctx.connString);
    for (const Writer& a : kWriters)
        for (const Writer& b : kWriters) {
            if (&b < &a)
                continue;
            SCOPED_TRACE(std::string(a.what) + " with " + b.what);
            arrange();
            std::future<Ended> first = one.ask([&] { return run(a); });
            std::future<Ended> second = two.ask([&] { return run(b); });
            // Every wait is bounded (10 s for a save's locks): a pair that has not ended
            // well after it is stuck.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
            ASSERT_EQ(first.wait_until(deadline), std::future_status::ready);
            ASSERT_EQ(second.wait_until(deadline), std::future_status::ready);
            for (const Ended& ended : {first.get(), second.get()}) {
                if (ended.stored)
                    continue;
                // Told, and only ever that another user's save stood in the way.
                EXPECT_FALSE(ended.told.isEmpty());
                for (const QString& text : ended.told) {
                    EXPECT_TRUE(text.contains(busy)) << text.toStdString();
                    EXPECT_FALSE(text.contains(QStringLiteral("same moment"))) << text.toStdString();
                    EXPECT_FALSE(text.contains(QStringLiteral("deadlock"))) << text.toStdString();
                }
            }
        }
}

VAD_SERVER_KIND(WriterPairsTest);

// The weights runs, each while another user's save holds the weights it writes: each
// tells, in the program's words, that another user is saving these records (its own
// text for a failed save, where it has one, before them), and stores nothing. A shorter
// bound (1 s: the server database's own, the file connection's busy wait) keeps the
// table quick.
using RunsTest = WriterPairsTest;

// Everything the screens were told, in one text.
QString toldOn(WeightsHost& screens) {
    QStringList told = screens.messages + screens.criticals;
    for (const AppError& e : screens.errors)
        told << e.description();
    return told.join('|');
}

void clearScreens(WeightsHost& screens) {
    screens.messages.clear();
    screens.criticals.clear();
    screens.errors.clear();
}

// Runs w on screens cleared first: whether it stored its work; what it raised is told
// on the screens, as the window that started it tells it.
bool runTelling(const Writer& w, const EngineContext& ctx, WeightDatePrompt& weightDate, WeightsHost& screens) {
    clearScreens(screens);
    try {
        return w.run(ctx, weightDate);
    } catch (const AppError& e) {
        screens.messages << e.description();
        return false;
    }
}

// A run held off by another user's save, or on a file by another program's read that its
// commit must wait for, ends within the bound in the program's words for its cause,
// nothing stored.
TEST_P(RunsTest, EveryRunHeldOffByAnotherUsersSaveOrAnotherProgramsReadIsToldInThePlainWords) {
    if (IsSkipped() || HasFatalFailure())
        return;
    if (isPg()) {
        exec(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '250ms'").arg(pgDatabase));
        Connections::release(ctx.connString);
    }
    // The file's waits of one command: a quarter of a second at most, for this test alone.
    setLockWaitMs(250);
    const auto programsBound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    arrange();
    const QStringList before =
        rowTexts(QStringLiteral("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY "
                                "EstSN, [Code]"));
    // On a server another program's read holds no save back.
    for (const bool theirRead : isPg() ? QList<bool>{false} : QList<bool>{false, true})
        for (const Writer& w : kWriters) {
            const std::string what = w.what;
            if (what.find("Global") == std::string::npos && what.find("Impute") == std::string::npos)
                continue;
            SCOPED_TRACE(what + (theirRead ? ", another program's read" : ", another user's save"));
            if (theirRead) {
                beginAnotherProgramsRead();
            } else {
                beginAnotherUsersSave();
                execAsAnotherUser(QStringLiteral("UPDATE tblEstWeight SET EstWeight = EstWeight"));
                execAsAnotherUser(QStringLiteral("UPDATE tblProdWeight SET Weight = Weight"));
            }
            const bool stored = runTelling(w, ctx, weightDate, screens);
            endAnotherProgramsRead();
            endAnotherUsersSave();
            EXPECT_FALSE(stored);
            // Told by whose hold it was: their read as a read, a save as a save.
            const QString cause = theirRead ? QStringLiteral("Another program or user is using the database and "
                                                             "reads what this command saves.")
                                            : QStringLiteral("Another user is saving these records.");
            EXPECT_TRUE(toldOn(screens).contains(cause)) << toldOn(screens).toStdString();
            EXPECT_FALSE(toldOn(screens).contains(QStringLiteral("locked"))) << toldOn(screens).toStdString();
            EXPECT_EQ(rowTexts(QStringLiteral(
                          "SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]")),
                      before);
        }
}

VAD_BOTH_KINDS(RunsTest);

// The weights runs, their server stopped before they start: each tells that the server
// closed the connection and nothing was stored, never the library's text.
class RunsOnOwnServerTest : public WriterPairsTest {
protected:
    void SetUp() override {
        WriterPairsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = emptyOnOwnServer();
        ASSERT_NE(server, nullptr);
    }
    ThrowawayPgServer* server = nullptr;
};

TEST_P(RunsOnOwnServerTest, EveryRunWhoseServerStoppedIsToldInThePlainWords) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrange();
    for (const Writer& w : kWriters) {
        const std::string what = w.what;
        if (what.find("Global") == std::string::npos && what.find("Impute") == std::string::npos)
            continue;
        SCOPED_TRACE(what);
        // Connected, as a program that has shown its windows is.
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblArea")).toInt(), 1);
        server->shutDown();
        QElapsedTimer waited;
        waited.start();
        while (!server->shutDownDone() && waited.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_TRUE(server->shutDownDone());
        const bool stored = runTelling(w, ctx, weightDate, screens);
        const QString told = toldOn(screens);
        ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
        EXPECT_FALSE(stored);
        EXPECT_TRUE(told.contains(QStringLiteral("The database server closed the connection"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1Char('\t')) || told.contains(QStringLiteral("()"))) << told.toStdString();
    }
}

VAD_SERVER_KIND(RunsOnOwnServerTest);
