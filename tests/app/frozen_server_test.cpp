// The whole server frozen (SIGSTOP) at a random moment of each long command of the
// windows: closing the progress window ends the command within a second, and left
// alone the bound ends it, each with its message; once the server goes on, the next
// run of the command does its work. One random moment (and one of the two ends) per
// command and run; the seed is told where a case fails.

#include "app/app_host.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/frozen_run.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/throwaway_pg_server.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/shared/progress_window.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

namespace {

constexpr int kSilenceMs = 2000;
// A connect's own bound is its timeout (10 s); a statement's the silence, the command's
// one (its rollback after the silence has a short grace, not a silence of its own).
// Slack beyond.
constexpr int kConnectBoundMs = 10000 + 5000, kStatementBoundMs = kSilenceMs + 4000;

class FrozenServerProgram : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = exampleOnOwnServer();
        ASSERT_NE(server, nullptr);
        exec(CompilationsOf2002ByRegion(2000));
        shell = std::make_unique<Shell>();
        shell->configure(ctx);
        ChooseAugust2002ByOutlet(shell->settings);
        shell->settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("5"));
        shell->settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("3"));
        MainWindow& main = shell->startWithAllWindows();
        host = std::make_unique<AppHost>(main);
        EngineContext::global().host = host.get();
        setServerSilenceMs(kSilenceMs);
    }
    void TearDown() override {
        setServerSilenceMs(30000);
        if (server)
            server->thaw();
        EngineContext::global().host = nullptr;
        host.reset();
        shell.reset();
        DbTest::TearDown();
    }

    // The window of that kind the user sees (a closed one may still be in the list).
    template <class W>
    W* opened() {
        for (QMdiSubWindow* sub : shell->main().mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()); w && sub->isVisible())
                return w;
        return nullptr;
    }
    QStringList boxes() const { return shell->program.texts(); }
    // The compilation's window and the time-series report's, for twelve months.
    void openCompilationAndSeries() {
        shell->main().menuItem("mnuImputation")->trigger();
        compile = opened<CompileWindow>();
        ASSERT_NE(compile, nullptr) << boxes().join('|').toStdString();
        shell->main().menuItem("mnuTSR")->trigger();
        series = opened<TimeSeriesReportWindow>();
        ASSERT_NE(series, nullptr) << boxes().join('|').toStdString();
        child<QComboBox>(series, "cmbPeriod")->setEditText(QStringLiteral("12"));
    }

    ThrowawayPgServer* server = nullptr;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<AppHost> host;
    CompileWindow* compile = nullptr;
    TimeSeriesReportWindow* series = nullptr;
};

// The menu item of that control name chosen as a person does.
void chooseMenuItem(MainWindow& main, const char* control) {
    EXPECT_TRUE(chooseFromMenuBar(main.menuBar(), main.menuItem(QString::fromLatin1(control))))
        << "no menu of the menu bar shows " << control;
}

// A long command of the windows: how to start it, and whether it did its work. A
// connect is over before a turn could freeze the server in it: frozen before it starts.
struct Command {
    const char* name;
    std::function<void()> run;
    std::function<bool()> didItsWork;
    bool frozenBefore = false;
    // What its message says when the bound ends it (one of these).
    QStringList boundSays{QStringLiteral("has not answered for 2 seconds")};
    // How long after the freeze it may go on, its slack included.
    int boundMs = kStatementBoundMs;
};

// The first variety's row of a price window's grid.
int firstVarietyRow(FlexGrid& grid) {
    int row = 1;
    while (row < grid.rows() && grid.cellPicture(row, PriceInputCol::Code).isNull())
        ++row;
    return row;
}

}  // namespace

TEST_P(FrozenServerProgram, EachLongCommandEndsByTheCloseOrTheBoundAndRunsOnceTheServerGoesOn) {
    // VAD_TEST_SEED runs again the moments of a run that failed.
    const unsigned seed =
        qEnvironmentVariableIsSet("VAD_TEST_SEED") ? qgetenv("VAD_TEST_SEED").toUInt() : std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::atomic<const char*> under{"the set-up"};
    const Deadline deadline(400, "the long commands against a frozen server", [this, seed, &under] {
        std::fprintf(stderr, "Seed %u; hung in %s.\n", seed, under.load());
        server->thaw();
    });
    MainWindow& main = shell->main();
    openCompilationAndSeries();
    ASSERT_FALSE(HasFatalFailure());
    const auto noFailure = [this] {
        for (const QString& text : boxes())
            if (text.contains(QStringLiteral("stopped")) || text.contains(QStringLiteral("not answered")) ||
                text.contains(QStringLiteral("error"), Qt::CaseInsensitive) || text.contains(QStringLiteral("connect")))
                return false;
        return true;
    };
    // The first outlet's price window, opened again where a frozen reading after a save
    // left it closed.
    const auto pricesOpened = [&] {
        if (!opened<PriceInputWindow>())
            Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
        return opened<PriceInputWindow>() != nullptr;
    };
    ASSERT_TRUE(pricesOpened()) << boxes().join('|').toStdString();
    // Each save stores a price of its own in the month the window shows last.
    int saves = 0;
    const auto pricesCell = [&]() -> std::pair<FlexGrid*, int> {
        PriceInputWindow* window = opened<PriceInputWindow>();
        if (!window)
            return {nullptr, 0};
        FlexGrid* grid = child<FlexGrid>(window, "fgPrice");
        return {grid, firstVarietyRow(*grid)};
    };
    const QList<Command> commands = {
        {"the compilation's preview", [&] { clickButton(compile, "cmdOK"); },
         [&] { return child<QGroupBox>(compile, "Frame3")->title().startsWith(QStringLiteral("Total ")); }},
        {"the time-series report", [&] { clickButton(series, "cmdPreview"); },
         [&] { return child<QGroupBox>(series, "Frame6")->isVisible() && noFailure(); }},
        {"the global distribution of item weights", [&] { chooseMenuItem(main, "mnuDistItemWt"); }, noFailure},
        {"the global imputation of product weights",
         [&] { chooseMenuItem(main, "mnuImputeWeights"); },
         noFailure,
         false,
         // Its save tells a failed write in its own words.
         {QStringLiteral("has not answered for 2 seconds"), QStringLiteral("Saving Adjusted Weights error")}},
        {"the price input window's save",
         [&] {
             ASSERT_TRUE(pricesOpened()) << boxes().join('|').toStdString();
             const auto [grid, row] = pricesCell();
             ASSERT_NE(grid, nullptr);
             TypeIntoCell(*grid, row, PriceInputCol::LastMonth, QString::number(20 + ++saves));
             clickButton(opened<PriceInputWindow>(), "cmdSavePrice");
         },
         [&] {
             // The window opened afresh from what was stored shows the price and says so.
             const auto [grid, row] = pricesCell();
             return grid && grid->text(row, PriceInputCol::LastMonth) == QString::number(20 + saves) &&
                    child<QGroupBox>(opened<PriceInputWindow>(), "Frame1")->title() ==
                        QStringLiteral("Price data have been saved.");
         }},
        {"the start menu's connect",
         [&] {
             Connections::release(EngineContext::global().connString);
             main.menuItem("mnuMain")->setEnabled(true);
             main.menuItem("mnuMain")->trigger();
             clickWithMouse(main.startMenu()->button(6));
         },
         [&] { return noFailure() && opened<TimeSeriesReportWindow>(); },
         true,
         // The start menu tells a connect that failed in the connection's own words.
         {QStringLiteral("has not answered for 2 seconds"), QStringLiteral("Cannot connect")},
         kConnectBoundMs},
    };

    std::mt19937 random(seed);
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        under = command.name;
        shell->program.clear();
        QElapsedTimer clock;
        clock.start();
        command.run();  // the first run tells how long one takes here
        const qint64 whole = clock.elapsed();
        ASSERT_TRUE(command.didItsWork()) << boxes().join('|').toStdString();
        const qint64 moment = command.frozenBefore
                                  ? 0
                                  : std::uniform_int_distribution<qint64>(1, std::max<qint64>(whole - 20, 1))(random);
        const bool closes = std::bernoulli_distribution(0.5)(random);
        SCOPED_TRACE(testing::Message() << (closes ? "closed" : "left to the bound") << ", frozen at " << moment
                                        << " ms of a run of " << whole << " ms");

        shell->program.clear();
        const auto [frozenAt, closedAt, ended, afterClose] = RunFrozenFrom(*server, moment, closes, command.run);
        server->thaw();
        EXPECT_EQ(ShowingProgressWindow(), nullptr);
        if (closes && closedAt >= 0) {
            // The user's own close: its message, if any, is the command's own.
            EXPECT_LT(afterClose, 1000) << "it went on " << afterClose << " ms after the close";
        } else if (frozenAt >= 0 && !(boxes().isEmpty() && command.didItsWork())) {
            ASSERT_FALSE(boxes().isEmpty()) << "the command ended without its result or a message";
            {
                EXPECT_LT(ended - frozenAt, command.boundMs) << "it went on " << ended - frozenAt << " ms";
                const QString said = boxes().join('|');
                EXPECT_TRUE(std::any_of(command.boundSays.begin(), command.boundSays.end(), [&](const QString& words) {
                    return said.contains(words);
                })) << said.toStdString();
            }
        }
        // The server going on, the command does its work again.
        shell->program.clear();
        command.run();
        EXPECT_TRUE(command.didItsWork()) << boxes().join('|').toStdString();
    }
}

namespace {

constexpr int kHeldLockMs = 500;
// A wait the test ends by shutting the server down or freezing it: longer than the
// test's moves, shorter than a run's patience.
constexpr int kLongLockMs = 20000;

enum class During { LockHeld, ServerStopped, ServerFrozen };

// Another program's transaction that holds table whole, readers kept out too.
struct TableHolder {
    QSqlDatabase db;
    const QString name = QStringLiteral("vad-test-table-holder");
    TableHolder(const QString& connString, const QString& table) {
        db = Connections::open(DatabaseTarget::fromConnectionString(connString), nullptr, name);
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        held = QSqlQuery(db).exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
    }
    ~TableHolder() {
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db = QSqlDatabase();
        Connections::close(name);
    }
    // Whether a session waits for a lock (the command's, on what this holds).
    bool othersWait() {
        const TestsOwnStatements own;
        QSqlQuery waiting(db);
        return waiting.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) && waiting.next() &&
               waiting.value(0).toInt() > 0;
    }
    bool held = false;
};

// A command of the windows, the table it needs that another program holds, and what it
// writes there.
struct WaitingCommand {
    const char* name;
    QString table;
    std::function<void()> run;
    std::function<void()> prepare = [] {};
};

const QStringList kBusyWords = {QStringLiteral("Another user is saving these records."),
                                QStringLiteral("Another program or user is using the database")};
const QStringList kGoneWords = {QStringLiteral("The database server closed the connection")};
const QStringList kSilentWords = {QStringLiteral("has not answered for 2 seconds")};

}  // namespace

// Each command of the windows that reads or writes on the server, while another program
// holds a table it needs: left alone it ends within the lock bound; with the server shut
// down or frozen during the wait it ends at once or within the silence bound. Each time
// it tells what happened in the program's words (never a driver's text, a table's name or
// an empty text), and nothing of it is half-written. The test shortens both bounds.
TEST_P(FrozenServerProgram, EachCommandEndsWithinItsBoundInTheProgramsWordsWithNothingHalfWritten) {
    std::atomic<const char*> under{"the set-up"};
    const Deadline deadline(400, "commands waiting on a held table", [this, &under] {
        std::fprintf(stderr, "Hung in %s.\n", under.load());
        server->thaw();
    });
    // The lock bound of the program's sessions from the next connect on; the program's
    // own again at the end.
    const auto lockBound = [this](int ms) {
        setLockWaitMs(ms);
        Connections::release(ctx.connString);
    };
    struct ProgramsBound {
        ~ProgramsBound() { setLockWaitMs(kLockWaitSeconds * 1000); }
    } programsBound;
    // What table holds, as one text: to see that nothing of a command was half-written.
    const auto contentOf = [this](const QString& table) {
        return scalar(QStringLiteral("SELECT md5(COALESCE(string_agg(t::text, ',' ORDER BY t::text), '')) FROM %1 t")
                          .arg(table))
            .toString();
    };
    std::unique_ptr<TableHolder> holder;
    MainWindow& main = shell->main();
    openCompilationAndSeries();
    ASSERT_FALSE(HasFatalFailure());
    int saves = 0;
    PriceInputWindow* priceWindow = nullptr;
    PriceHistoryWindow* historyWindow = nullptr;
    const QList<WaitingCommand> commands = {
        {"the compilation", QStringLiteral("tblReport"),
         [&] {
             clickButton(compile, "cmdOK");
             clickButton(compile, "cmdCompile");
         }},
        {"the time-series report", QStringLiteral("tblReport"), [&] { clickButton(series, "cmdPreview"); }},
        {"the global distribution of item weights", QStringLiteral("tblItemWeight"),
         [&] { chooseMenuItem(main, "mnuDistItemWt"); }},
        {"the global imputation of product weights", QStringLiteral("tblProdWeight"),
         [&] { chooseMenuItem(main, "mnuImputeWeights"); }},
        {"the price input window's save", QStringLiteral("tblPrice"), [&] { clickButton(priceWindow, "cmdSavePrice"); },
         [&] {
             // The window opened, and a price typed, before the other program holds the
             // prices.
             if (!opened<PriceInputWindow>())
                 Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
             priceWindow = opened<PriceInputWindow>();
             ASSERT_NE(priceWindow, nullptr) << boxes().join('|').toStdString();
             FlexGrid* grid = child<FlexGrid>(priceWindow, "fgPrice");
             TypeIntoCell(*grid, firstVarietyRow(*grid), PriceInputCol::LastMonth, QString::number(20 + ++saves));
         }},
        {"the price history window's save", QStringLiteral("tblPrice"), [&] { clickButton(historyWindow, "cmdSave"); },
         [&] {
             if (!opened<PriceHistoryWindow>())
                 Commands::run(CommandId::LoadEditPrice,
                               {1,
                                scalar(QStringLiteral("SELECT MIN([Code]) FROM tblPrice WHERE EstSN = 1")).toString()});
             historyWindow = opened<PriceHistoryWindow>();
             ASSERT_NE(historyWindow, nullptr) << boxes().join('|').toStdString();
             TypeIntoCell(*child<FlexGrid>(historyWindow, "fg"), PriceHistoryGrid::FirstRow, PriceHistoryCol::Price,
                          QString::number(30 + ++saves));
         }},
    };
    for (const During d : {During::LockHeld, During::ServerStopped, During::ServerFrozen}) {
        lockBound(d == During::LockHeld ? kHeldLockMs : kLongLockMs);
        for (const WaitingCommand& command : commands) {
            const char* condition = d == During::LockHeld        ? "a held table"
                                    : d == During::ServerStopped ? "the server shut down during the wait"
                                                                 : "the server frozen during the wait";
            SCOPED_TRACE(std::string(command.name) + ", " + condition);
            under = command.name;
            command.prepare();
            const QString before = contentOf(command.table);
            shell->program.clear();
            holder = std::make_unique<TableHolder>(ctx.connString, command.table);
            ASSERT_TRUE(holder->held);
            QElapsedTimer clock;
            clock.start();
            qint64 struckAt = -1;
            QString shownWait;
            qint64 lookedAt = 0;
            {
                // The user's wait shows in its progress window; then the server goes.
                const EventLoopTurns turns([&] {
                    if (d == During::LockHeld || struckAt >= 0)
                        return;
                    if (const ProgressWindow* shown = ShowingProgressWindow();
                        shown && shown->text().contains(QStringLiteral("Waiting for")))
                        shownWait = shown->text();
                    if (clock.elapsed() < lookedAt + 100)
                        return;
                    lookedAt = clock.elapsed();
                    if (!holder->othersWait())
                        return;
                    struckAt = clock.elapsed();
                    if (d == During::ServerStopped)
                        server->shutDown();
                    else
                        server->freezeAll();
                });
                command.run();
            }
            const qint64 ended = clock.elapsed();
            server->thaw();
            if (d == During::ServerStopped && struckAt >= 0) {
                while (!server->shutDownDone())
                    ASSERT_LT(clock.elapsed(), 60000) << "the server did not shut down";
                ASSERT_TRUE(server->startAgain());
                Connections::release(ctx.connString);  // the test's own reads after
            }
            holder.reset();
            const QString said = boxes().join('|');
            // Told, in the program's words, within the bound of what it met.
            ASSERT_FALSE(boxes().isEmpty()) << "the command ended without a message after " << ended << " ms";
            for (const QString& box : boxes()) {
                EXPECT_FALSE(box.trimmed().isEmpty());
                EXPECT_FALSE(box.contains(QStringLiteral("tbl"))) << box.toStdString();
                EXPECT_FALSE(box.contains(QStringLiteral("unexpectedly"))) << box.toStdString();
            }
            const QStringList& words = d == During::LockHeld        ? kBusyWords
                                       : d == During::ServerStopped ? kGoneWords
                                                                    : kSilentWords;
            EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const QString& w) { return said.contains(w); }))
                << said.toStdString();
            if (d == During::LockHeld) {
                EXPECT_LT(ended, kHeldLockMs + 3000) << "it waited " << ended << " ms";
            } else {
                ASSERT_GE(struckAt, 0) << "the command never waited";
                // The wait named in the user's words, never a table's name or a statement.
                EXPECT_FALSE(shownWait.contains(QStringLiteral("tbl")) ||
                             shownWait.contains(QStringLiteral("select"), Qt::CaseInsensitive))
                    << shownWait.toStdString();
                const int bound = d == During::ServerStopped ? 0 : kSilenceMs;
                EXPECT_LT(ended - struckAt, bound + 4000) << "it went on " << ended - struckAt << " ms";
            }
            EXPECT_EQ(contentOf(command.table), before);
        }
    }
}

VAD_SERVER_KIND(FrozenServerProgram);
