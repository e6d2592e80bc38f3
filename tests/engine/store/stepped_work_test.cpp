#include "engine/store/stepped_work.h"
#include "platform/db/save_bound.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/recording_host.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

struct StepCase {
    int steps;
    int batch;
    int turns;  // once per whole batch and once at the end, worked out by hand
};

class SteppedTurns : public ::testing::TestWithParam<StepCase> {};

}  // namespace

TEST_P(SteppedTurns, TheLoopTurnsOncePerBatchAndOnceAtTheEnd) {
    const StepCase c = GetParam();
    RecordingHost host;
    int asked = 0;
    int done = 0;
    EXPECT_TRUE(whileStepping(
        host, c.batch,
        [&](WorkSteps& steps) {
            for (int i = 0; i < c.steps; ++i) {
                ++done;
                steps.step();
            }
        },
        [&] {
            ++asked;
            return false;
        }));
    EXPECT_EQ(done, c.steps);
    // A thread the machine leaves waiting 100 ms gets a timed turn more: those are not counted.
    EXPECT_EQ(host.workTurns(), c.turns);
    EXPECT_EQ(asked, host.yields);
}

INSTANTIATE_TEST_SUITE_P(Counts, SteppedTurns,
                         ::testing::Values(StepCase{0, 4, 1}, StepCase{3, 4, 1}, StepCase{4, 4, 2}, StepCase{9, 4, 3},
                                           StepCase{4096 * 3 + 1, 4096, 4}));

TEST(SteppedWork, AStopAskedAtATurnReachesTheWorkAndIsReported) {
    RecordingHost host;
    int passedOver = 0;
    const bool whole = whileStepping(
        host, 2,
        [&](WorkSteps& steps) {
            for (int i = 0; i < 10; ++i) {
                // The work waits for the turn that follows its first batch.
                if (i == 2)
                    while (!steps.stopped())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (steps.stopped())
                    ++passedOver;
                steps.step();
            }
        },
        [&] { return host.workTurns() == 1; });  // the turn after the first batch, not a timed one
    EXPECT_FALSE(whole);
    EXPECT_EQ(passedOver, 8);
}

TEST(SteppedWork, WhatTheWorkRaisesIsRaisedHereAfterTheLastTurn) {
    RecordingHost host;
    EXPECT_THROW(whileStepping(
                     host, 4, [](WorkSteps&) { throw std::runtime_error("the read failed"); }, [] { return false; }),
                 std::runtime_error);
    EXPECT_EQ(host.workTurns(), 1);
}

TEST(SteppedWork, ALongPassAfterTheFirstBatchStillTurnsTheLoop) {
    RecordingHost host;
    std::mutex mutex;
    std::condition_variable turned;
    int turns = 0;
    host.duringYield = [&](int) {
        {
            const std::lock_guard lock(mutex);
            ++turns;
        }
        turned.notify_all();
    };
    int seen = 0;
    whileStepping(
        host, 1,
        [&](WorkSteps& steps) {
            steps.step();
            // A pass that lasts until the loop has turned after the batch's turn; the 20 s
            // bound only ends a pass the loop never turns in.
            std::unique_lock lock(mutex);
            turned.wait_for(lock, std::chrono::seconds(20), [&] { return turns >= 2; });
            seen = turns;
        },
        [] { return false; });
    EXPECT_GE(seen, 2);
    // One for the batch, one at the end, and at least one of the 100 ms waits between.
    EXPECT_GE(host.yields, 3);
}

// A work that reaches no step for a long while (a sorted read before its first row comes)
// still has the event loop turned every 100 ms from its start, whatever the batch: it
// waits until the loop has turned ten times. The 20 s bound only ends a wait the loop
// never turns in: ten turns take a second, or a few on a busy machine.
class SteppedWithoutSteps : public ::testing::TestWithParam<int> {};

TEST_P(SteppedWithoutSteps, TheLoopTurnsEvery100MsFromTheStart) {
    RecordingHost host;
    host.duringYield = [](int) { QCoreApplication::processEvents(); };
    std::mutex mutex;
    std::condition_variable turned;
    int turns = 0;
    const EventLoopTurns counted([&] {
        {
            const std::lock_guard lock(mutex);
            ++turns;
        }
        turned.notify_all();
    });
    int seen = 0;
    whileStepping(
        host, GetParam(),
        [&](WorkSteps&) {
            std::unique_lock lock(mutex);
            turned.wait_for(lock, std::chrono::seconds(20), [&] { return turns >= 10; });
            seen = turns;
        },
        [] { return false; });
    EXPECT_GE(seen, 10);
}

INSTANTIATE_TEST_SUITE_P(Batches, SteppedWithoutSteps, ::testing::Values(0, 4, 1000));

// Works given together run at once: the second can only end after the first has begun.
// The first to raise, in the order given, has its error raised; a stop asked at a turn
// reaches every work and calls the interrupt each has in force.
TEST(SteppedWork, WorksGivenTogetherRunAtOnce) {
    RecordingHost host;
    std::atomic<bool> firstBegan{false};
    std::atomic<bool> secondSaw{false};
    EXPECT_TRUE(whileStepping(host, 0,
                              {[&](WorkSteps&) {
                                   firstBegan = true;
                                   while (!secondSaw)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               },
                               [&](WorkSteps&) {
                                   while (!firstBegan)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   secondSaw = true;
                               }},
                              [] { return false; }));
}

TEST(SteppedWork, AStopCallsTheInterruptsInForce) {
    RecordingHost host;
    std::atomic<int> interrupted{0};
    const bool whole = whileStepping(host, 0,
                                     {[&](WorkSteps& steps) {
                                          const WorkSteps::Interruptible in(steps, [&] { ++interrupted; });
                                          while (!steps.stopped())
                                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      },
                                      [&](WorkSteps& steps) {
                                          while (!steps.stopped())
                                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      }},
                                     [] { return true; });
    EXPECT_FALSE(whole);
    EXPECT_GE(interrupted.load(), 1);
}

namespace {

// A statement under way when the user stops, with the work's way of noting that it was
// broken into.
StatementWait notedBreakIn(std::atomic<bool>& brokenInto) {
    StatementWait on;
    on.what = QStringLiteral("reading tblPrice");
    on.interrupt = [&brokenInto]() -> std::function<void()> {
        brokenInto = true;
        return {};
    };
    return on;
}

}  // namespace

// A stop gives a work 0.2 s to end its statement by itself before the statement is broken
// into: a work that checks its stop between short statements ends its last one whole.
TEST(SteppedWork, AStatementThatEndsWithinTheGraceIsNotBrokenInto) {
    RecordingHost host;
    std::atomic<bool> brokenInto{false};
    const bool whole = whileStepping(
        host, 0,
        [&](WorkSteps& steps) {
            while (!steps.stopped()) {
                const RoundTrip statement([&] { return notedBreakIn(brokenInto); });
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        },
        [&] { return host.yields >= 1; });
    EXPECT_FALSE(whole);
    EXPECT_FALSE(brokenInto.load()) << "a statement that ended within the grace was broken into";
}

// A work whose statement the user's stop broke into has no whole result, even where it
// heeds no stop and goes on to its end as though its statement had given all its rows.
TEST(SteppedWork, AWorkBrokenIntoNeverReportsSuccess) {
    RecordingHost host;
    host.duringYield = [&](int) { host.setCancel(true); };
    std::atomic<bool> brokenInto{false};
    try {
        const bool whole = whileStepping(
            host, 0,
            [&](WorkSteps&) {
                const RoundTrip statement([&] { return notedBreakIn(brokenInto); });
                for (int i = 0; i < 10000 && !brokenInto; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [] { return false; });
        ADD_FAILURE() << "the work broken into answered " << (whole ? "that it went through" : "that it stopped");
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Cancelled) << e.description().toStdString();
    }
    EXPECT_TRUE(brokenInto.load());
}

TEST(SteppedWork, TheFirstWorkToFailOnItsOwnHasItsErrorRaised) {
    RecordingHost host;
    try {
        whileStepping(host, 0,
                      {[](WorkSteps&) { throw std::runtime_error("first"); },
                       [](WorkSteps& steps) {
                           while (!steps.stopped())
                               std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           throw std::runtime_error("stopped");  // the stop's, not its own
                       }},
                      [] { return false; });
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST(SteppedWork, ACalculationGivesItsValue) {
    RecordingHost host;
    EXPECT_EQ(whileStepping(host, [] { return 6 * 7; }), 42);
}

namespace {

// A statement on the server db.example, whose probe answers as given: it hears nothing
// until it ends by itself after the time given, or at once when cut.
struct ServerStatement {
    std::mutex mutex;
    std::condition_variable changed;
    bool cut = false, ended = false;
    StatementWait wait(const QString& what, bool answers) {
        StatementWait on;
        on.what = what;
        on.server = QStringLiteral("db.example:5432");
        on.cut = [this] {
            {
                const std::lock_guard lock(mutex);
                cut = true;
            }
            changed.notify_all();
        };
        on.serverAnswers = [answers] { return answers; };
        return on;
    }
    void run(int ms) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return cut; });
        ended = !cut;
    }
};

}  // namespace

// A statement of the windows' thread on a server that answers no new connection is cut
// once the server has been silent for serverSilenceMs(), 30 s unless a test shortens it,
// and its command ends with a message that says so; a server that answers is waited on
// past that bound.
TEST(StatementsBesideTheWindows, AServerSilentForTheBoundIsCutAndTheCommandEndsWithAMessage) {
    EXPECT_EQ(serverSilenceMs(), 30000);
    setServerSilenceMs(2000);
    struct Restore {
        ~Restore() { setServerSilenceMs(30000); }
    } restore;
    struct Case {
        const char* name;
        bool answers;
    };
    for (const Case c : {Case{"a silent server", false}, Case{"a server that answers", true}}) {
        SCOPED_TRACE(c.name);
        ServerStatement s;
        const auto wait = [&] { return s.wait(QStringLiteral("reading tblPrice"), c.answers); };
        // The statement ends by itself past the bound, or at once when cut.
        const auto statement = [&] { s.run(3000); };
        RecordingHost host;
        if (c.answers) {
            EXPECT_NO_THROW(besideTheWindows(&host, wait, statement));
            EXPECT_TRUE(s.ended);
            continue;
        }
        try {
            besideTheWindows(&host, wait, statement);
            ADD_FAILURE() << "the wait on a silent server was not cut";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::Connection);
            EXPECT_TRUE(e.description().contains(QStringLiteral("db.example:5432 has not answered for 2 seconds")))
                << e.description().toStdString();
        }
        EXPECT_TRUE(s.cut);
        EXPECT_FALSE(s.ended);
    }
}

// Once a server of the command was silent past its bound, what the command still asks of
// a server (its rollback) is cut after a second of hearing nothing, told by the silence,
// also where the server answers new connections (one on another machine, whose session's
// own process cannot be seen); a command whose server was never silent waits on the same
// statement to its end.
TEST(StatementsBesideTheWindows, AfterItsServerWasSilentACommandsStatementHasAGraceNotASilenceOfItsOwn) {
    constexpr int kGraceMs = 1000;
    constexpr int kStatementMs = 2000;  // how long the statement hears nothing, uncut
    for (const bool silentBefore : {true, false}) {
        SCOPED_TRACE(silentBefore ? "after the server's silence" : "no silence before");
        ServerStatement s;
        const auto wait = [&] { return s.wait(QStringLiteral("rolling back"), true); };
        const auto statement = [&] { s.run(kStatementMs); };
        RecordingHost host;
        const CommandBound command;
        if (silentBefore)
            CommandBound::serverWentSilent();
        std::optional<AppError> raised;
        const auto began = std::chrono::steady_clock::now();
        try {
            besideTheWindows(&host, wait, statement);
        } catch (const AppError& e) {
            raised = e;
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        if (!silentBefore) {
            EXPECT_FALSE(raised.has_value()) << raised->description().toStdString();
            EXPECT_TRUE(s.ended);
            continue;
        }
        EXPECT_TRUE(s.cut) << "the statement after the silence waited " << ms << " ms";
        EXPECT_LT(ms, kGraceMs + 700);
        ASSERT_TRUE(raised.has_value());
        EXPECT_TRUE(raised->description().contains(QStringLiteral("db.example:5432 has not answered")))
            << raised->description().toStdString();
    }
}
