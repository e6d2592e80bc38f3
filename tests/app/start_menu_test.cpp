#include "app/app_host.h"
#include "app/start_menu_window.h"
#include "engine/store/engine_context.h"
#include "platform/db/connection_string.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "tests/app/app_fixture.h"
#include "tests/support/another_programs_hold.h"
#include "tests/support/deadline.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/screen_host.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

const QString kEmpty = QStringLiteral("The database is empty, please add at least one Outlet/Product/Variety!");
const QString kEmptyStatus = QStringLiteral("The database is empty, please configure Outlet/Product/Variety!");

// What each command opens, by the name it asks for.
const QStringList kOpened = {"ZOREngine.AddEstNew",
                             "frmEstEdit.optListall_Click",
                             "modItemWeight.ShowItemWeightTemplate",
                             "modZORVMain.CheckData",
                             "frmCompile1",
                             "frmFRpt",
                             "modZORVMain.ShowConfig"};

class StartMenuTest : public AppDbTest {
protected:
    StartMenuWindow& menu() { return *shell->main().startMenu(); }
    void click(int button) { QTest::mouseClick(menu().button(button), Qt::LeftButton); }
    // Every command of the other parts answers by recording its name.
    void provideAll() {
        for (const QString& name : kOpened)
            Commands::provide(Commands::Id<>(name), [this, name] { opened << name; });
        Commands::provideCheck("modUtil.IsTimeSeriesReportReady", [] { return true; });
    }
    // The test's own server, its database named database.
    QString onServerDatabase(const QString& database) const {
        return BuildConnectionString(ParseConnectionString(ctx.connString, false), false)
            .replace("Initial Catalog=" + pgDatabase, "Initial Catalog=" + database);
    }
    // The boxes that each button of a database's window tells when the program starts on
    // connection: one each, and no window opened.
    QList<UserPrompts::Box> boxesOfTheDatabaseButtons(const QString& connection) {
        shell->settings.preset("ConnectionString", connection);
        shell->start();
        provideAll();
        for (int b = 2; b <= 6; ++b)
            click(b);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(shell->program.boxes.size(), 5);
        return shell->program.boxes;
    }
    QStringList opened;
};

}  // namespace

TEST_P(StartMenuTest, EmptyDatabaseLetsOnlyNewOutletAndConfigureThrough) {
    shell->start();
    provideAll();
    for (int b = 1; b <= 7; ++b) {
        shell->program.boxes.clear();
        opened.clear();
        shell->main().setStatusText("before");
        click(b);
        if (b == 1 || b == 7) {
            EXPECT_EQ(opened, QStringList{kOpened[b - 1]}) << b;
            EXPECT_TRUE(shell->program.boxes.isEmpty()) << b;
            EXPECT_EQ(shell->main().panel(1)->text(), "Ready...");
        } else {
            EXPECT_TRUE(opened.isEmpty()) << b;
            ASSERT_EQ(shell->program.boxes.size(), 1) << b;
            EXPECT_EQ(shell->program.boxes[0].text, kEmpty);
            EXPECT_EQ(shell->program.boxes[0].title, "VAV Ozavudaziro");
            EXPECT_EQ(shell->main().panel(1)->text(), kEmptyStatus);
        }
    }
    shell->program.boxes.clear();
    menu().SWFlash1_FSCommand("on_releaseb8_1");
    EXPECT_EQ(shell->program.texts(), QStringList{kEmpty});
}

TEST_P(StartMenuTest, EachCommandOpensItsWindowOnTheExampleDatabase) {
    loadExample();
    shell->start();
    provideAll();
    for (int b = 1; b <= 7; ++b) {
        opened.clear();
        click(b);
        EXPECT_EQ(opened, QStringList{kOpened[b - 1]}) << b;
    }
    EXPECT_TRUE(shell->program.boxes.isEmpty());
    EXPECT_EQ(shell->main().panel(1)->text(), "Ready...");

    // Texts are compared exactly; anything else is not available.
    opened.clear();
    for (const QString text : {"on_releaseb9_1", "ON_RELEASEB1_1", ""})
        menu().SWFlash1_FSCommand(text);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(shell->program.texts(), QStringList(3, kFeatureNotAvailable));
}

TEST_P(StartMenuTest, CommandsOfWindowsNotBuiltSayTheyAreNotAvailable) {
    loadExample();
    // A stored compilation lets the time-series report past its readiness check.
    exec("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Curr_Date) VALUES (0, 3, 5, ?)",
         {QDate(2002, 6, 1)});
    shell->start();
    for (int b = 1; b <= 7; ++b)
        click(b);
    EXPECT_EQ(shell->program.texts(), QStringList(7, kFeatureNotAvailable));
}

TEST_P(StartMenuTest, CompileWithoutWeightDateOpensNothing) {
    loadExample();
    exec("DELETE FROM tblEstWeight");
    shell->start();
    provideAll();
    click(5);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(shell->program.texts(), QStringList{"No data is available for compilation!"});
    EXPECT_EQ(shell->main().panel(1)->text(), "Ready...");
}

// A database that opens but is not one of this program's is told as a bad database; one
// that cannot be opened at all (missing here; a server out of reach or silent alike) is
// told in the connection's own words, since the database itself may be sound.
TEST_P(StartMenuTest, ADatabaseOfAnotherFormatIsReportedAsInvalidFormat) {
    QFile empty(dir.filePath("empty.db3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const UserPrompts::Box& box :
         boxesOfTheDatabaseButtons(isPg() ? onServerDatabase("postgres") : FileConnectionString(empty.fileName()))) {
        EXPECT_EQ(box.title, "VAV Ozavudaziro");
        EXPECT_EQ(box.text, "ZUV Avavuzuzuze Error.\nError Message: Invalid VAD database format\n"
                            "Error Source: FSCommand,frmStartMenu. ");
    }
}

TEST_P(StartMenuTest, ADatabaseThatCannotBeOpenedIsReportedInTheConnectionsWords) {
    for (const UserPrompts::Box& box : boxesOfTheDatabaseButtons(
             isPg() ? onServerDatabase("no_such_db") : FileConnectionString(dir.filePath("missing.db3")))) {
        EXPECT_EQ(box.title, "VAV Ozavudaziro");
        EXPECT_TRUE(box.text.contains(isPg() ? "no_such_db" : "missing.db3")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("does not exist")) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("Invalid VAD database format")) << box.text.toStdString();
    }
}

TEST_P(StartMenuTest, MainMenuReopensTheStartMenuOnceClosed) {
    shell->start();
    MainWindow& main = shell->main();
    QAction* mainMenu = main.menuItem("mnuMain");
    EXPECT_FALSE(mainMenu->isEnabled());
    EXPECT_FALSE(main.menuItem("mnuSave")->isEnabled());
    EXPECT_FALSE(main.menuItem("mnuPrint")->isEnabled());
    EXPECT_FALSE(main.menuItem("mnuDelete")->isEnabled());
    EXPECT_TRUE(main.menuItem("mnuClose")->isEnabled());

    // "&Close" on the start menu closes it and stays disabled.
    main.menuItem("mnuClose")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(main.menuItem("mnuClose")->isEnabled());
    EXPECT_TRUE(mainMenu->isEnabled());

    mainMenu->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(mainMenu->isEnabled());
    EXPECT_TRUE(main.menuItem("mnuClose")->isEnabled());
    EXPECT_EQ(main.startMenu()->findChild<QLabel*>("lblVersion")->text(), "1.0.0 - DB 2");
    EXPECT_EQ(main.startMenu()->windowTitle(), "Main Manu");
}

VAD_BOTH_KINDS(StartMenuTest);

namespace {

// The start menu over a file another program holds (its read, its write, its exclusive
// hold, as a compaction holds it), the bound of the file's waits short for the test.
class StartMenuOnAHeldFile : public StartMenuTest {
protected:
    void SetUp() override {
        StartMenuTest::SetUp();
        setLockWaitMs(kBoundMs);
    }
    void TearDown() override {
        letGo();
        setLockWaitMs(kLockWaitSeconds * 1000);
        StartMenuTest::TearDown();
    }
    void hold(const char* sql) { theirs_.hold(DatabaseTarget::fromConnectionString(ctx.connString).file, sql); }
    void letGo() { theirs_.letGo(); }
    static QString errorLog() {
        QFile log(ErrorReporter::DefaultLogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }
    static constexpr int kBoundMs = 700;
    AnotherProgramsHold theirs_;
};

// List All Outlets on a file another program holds: held for reading or writing, the
// list opens; held whole, the user is told another program is using the database, within
// the bound, never that the database is damaged nor the file's own text.
TEST_P(StartMenuOnAHeldFile, ListAllOutletsOnAHeldFileIsToldAsBusyNeverAsDamaged) {
    const Deadline deadline(60, "the start menu on a held file");
    loadExample();
    shell->start();
    provideAll();
    const struct {
        const char* name;
        const char* sql;
        bool opens;
    } holds[] = {{"read", "BEGIN; SELECT count(*) FROM tblEst;", true},
                 {"write", "BEGIN IMMEDIATE; DELETE FROM tblUserDef;", true},
                 {"exclusive", "BEGIN EXCLUSIVE;", false}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.name);
        opened.clear();
        shell->program.boxes.clear();
        hold(h.sql);
        QElapsedTimer clock;
        clock.start();
        click(2);
        const qint64 ms = clock.elapsed();
        letGo();
        if (h.opens) {
            EXPECT_EQ(opened, QStringList{kOpened[1]});
            EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
            continue;
        }
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(shell->program.boxes.size(), 1) << shell->program.texts().join('|').toStdString();
        const QString told = shell->program.boxes[0].text;
        EXPECT_TRUE(told.contains("Another program or user is using the database")) << told.toStdString();
        EXPECT_FALSE(told.contains("Invalid VAD database format")) << told.toStdString();
        EXPECT_FALSE(told.contains("locked")) << told.toStdString();
        EXPECT_LT(ms, kBoundMs * 2 + 1000) << "the waits of the command did not share one bound";
    }
}

// Closing the progress window while List All Outlets waits on the held file is told as
// the stop, in an information box, and logged as no error.
TEST_P(StartMenuOnAHeldFile, AStopWhileListAllOutletsWaitsIsToldAsAStop) {
    const Deadline deadline(60, "the start menu stopped on a held file");
    setLockWaitMs(30000);  // only the stop ends this wait
    loadExample();
    shell->start();
    provideAll();
    // The program's own host, whose waits show in a progress window the user can close.
    AppHost programHost(shell->main());
    EngineContext::global().host = &programHost;
    const auto noHost = qScopeGuard([] { EngineContext::global().host = nullptr; });
    const QString logBefore = errorLog();
    hold("BEGIN EXCLUSIVE;");
    bool closed = false;
    const EventLoopTurns turns([&] { closed = closed || CloseShowingProgressWindow(); });
    click(2);
    letGo();
    ASSERT_TRUE(closed) << "no progress window showed the wait";
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(shell->program.boxes.size(), 1) << shell->program.texts().join('|').toStdString();
    EXPECT_EQ(shell->program.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(shell->program.boxes[0].text.contains("stopped")) << shell->program.boxes[0].text.toStdString();
    EXPECT_FALSE(shell->program.boxes[0].text.contains("Invalid VAD database format"));
    EXPECT_EQ(errorLog(), logBefore) << "the stop was logged as an error";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(File, StartMenuOnAHeldFile, ::testing::Values(DbKind::SQLite), dbKindName);
