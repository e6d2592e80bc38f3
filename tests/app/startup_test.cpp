/*
 * Checks what a start of the program leaves behind in the stored settings, the global
 * EngineContext, the main window and the temporary folder. The tests that start it preset settings
 * or files, call start() and compare the recorded writes, the message boxes and the state of the
 * window. A start fills EngineContext::global() from the settings; since both outlive a window, a
 * test that starts twice drops the first window and empties the list of writes in between. Two
 * groups of checks stand apart: the choice of the data folder, tested on plain paths, and the
 * layout of the status bar.
 */
#include "app/start_menu_window.h"
#include "engine/store/engine_context.h"
#include "platform/core/identity.h"
#include "platform/db/connection_string.h"
#include "shell/commands.h"
#include "shell/data_folder.h"
#include "shell/file_paths.h"
#include "shell/temp_files.h"
#include "shell/window_sizes.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/whole_texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

// The order matters: the first-start test compares it with the recorded writes and pairs it by
// index with its list of values, so a key added or moved here needs the same change there.
const QStringList kFirstRunKeys = {"DataSource",      "ConnectionString", "DefaultCPIDB", "DefaultAccessLoc",
                                   "DefaultCompile",  "DefaultImpute",    "CountryName",  "DefaultWeightDate",
                                   "DefaultBaseDate", "DefaultCurrDate",  "chkImputed",   "chk2Stage",
                                   "chk2Step",        "chkConstantWT"};

// A server connection as the settings would hold it, without a password and with the port inside
// Data Source. The tests vary the stored DataSource number beside it, so the kind comes from that
// number and not from this text.
QString pgStored() {
    return QStringLiteral(
        "Provider=PostgreSQL;User ID=cpi;Persist Security Info=False;Initial Catalog=cpi;Data Source=dbhost:5433;");
}

}  // namespace

// With no setting preset, the start counts as a first run and writes its defaults. Comparing the
// whole list of writes also catches an extra, repeated or misplaced one.
TEST_F(AppTest, FirstStartWritesTheFourteenSettingsInOrderThenThreshold) {
    MainWindow& main = shell.start();
    QStringList expected = kFirstRunKeys;
    expected << "Threshold";
    EXPECT_EQ(shell.settings.writes, expected);

    const QString dataFolder = QDir::cleanPath(shell.programDir.path()) + "/Data/";
    const QString conn = "Provider=SQLite;Data Source=" + dataFolder + "RIV_Avuruva.db3;Persist Security Info=False";
    // Matched by position with kFirstRunKeys: index 4 gives DefaultCompile "3", index 7 gives
    // DefaultWeightDate "1/1/2000".
    const QStringList values = {"1",        conn,     "RIV_Avuruva.db3", dataFolder, "3", "5", "Namibia",
                                "1/1/2000", "6/2002", "8/2002",          "1",        "0", "1", "1"};
    for (int i = 0; i < kFirstRunKeys.size(); ++i)
        EXPECT_EQ(shell.settings.read(kFirstRunKeys[i]), values[i]) << kFirstRunKeys[i].toStdString();
    EXPECT_EQ(shell.settings.read("Threshold"), "0.2");

    // The context must agree with what was just written, so a first run works with its own
    // defaults at once, without a second start.
    const EngineContext& ctx = EngineContext::global();
    EXPECT_EQ(ctx.dataSource, 1);
    EXPECT_EQ(ctx.connString, conn);
    EXPECT_EQ(ctx.accessLoc, dataFolder);
    EXPECT_EQ(ctx.dbName, "RIV_Avuruva.db3");

    // No query ran: the database file does not even exist, and nothing complained.
    EXPECT_FALSE(QFile::exists(dataFolder + "RIV_Avuruva.db3"));
    EXPECT_TRUE(shell.program.boxes.isEmpty());

    EXPECT_EQ(main.panel(8)->text(), "SQLite");
    EXPECT_EQ(main.panel(1)->text(), "Ready...");
    EXPECT_EQ(main.panel(2)->text(), GetNetworkUserName());
    // Buttons 6 to 14 are disabled and the rest enabled: 5 and 15 are the nearest enabled ones on
    // either side.
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(main.toolButtonAt(n)->isEnabled(), n < 6 || n > 14) << n;
    for (const char* control : {"mnuDiag", "mnuDBTransition", "mnuUpdate"})
        EXPECT_TRUE(main.menuItem(control)->isEnabled()) << control;
    ASSERT_NE(main.startMenu(), nullptr);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(main.mdiArea()->subWindowList().first()->isMaximized());
    EXPECT_FALSE(main.AnyPadsLeft());
}

TEST_F(AppTest, SecondStartRewritesOnlyThreshold) {
    shell.start();
    shell.window.reset();
    shell.settings.writes.clear();
    // A value other than the default shows that the start overwrites Threshold instead of keeping
    // it. The list is cleared again afterwards, or this write would be counted as one of the
    // start's.
    shell.settings.write("Threshold", "0.35");
    shell.settings.writes.clear();
    // Without this the connection left by the first start would satisfy the last check even if the
    // second start never read the settings.
    EngineContext::global() = EngineContext{};

    shell.start();
    EXPECT_EQ(shell.settings.writes, QStringList{"Threshold"});
    EXPECT_EQ(shell.settings.read("Threshold"), "0.2");
    EXPECT_EQ(EngineContext::global().connString, shell.settings.read("ConnectionString"));
}

// A stored ConnectionString is enough to make this no first run, so the other missing defaults
// stay missing; the weight date is filled in regardless.
TEST_F(AppTest, EmptyWeightDateIsWrittenAgainAtStart) {
    shell.settings.preset("ConnectionString", "Provider=SQLite;Data Source=/nowhere/x.db3;Persist Security Info=False");
    shell.settings.preset("DataSource", "1");
    shell.start();
    EXPECT_EQ(shell.settings.writes, (QStringList{"DefaultWeightDate", "Threshold"}));
    EXPECT_EQ(shell.settings.read("DefaultWeightDate"), "1/1/2000");
    // No fallback for an empty data folder after a reset.
    EXPECT_EQ(EngineContext::global().accessLoc, "");
}

TEST_F(AppTest, StoredServerConnectionIsRebuiltAndDisablesTheFileTools) {
    // A fresh Shell for each kind keeps the settings and boxes of one round out of the next. The
    // context is shared, but the differing numbers 2 and 3 would show a stale dataSource.
    for (const QString kind : {"2", "3"}) {
        Shell s;
        s.settings.preset("ConnectionString", pgStored());
        s.settings.preset("DataSource", kind);
        MainWindow& main = s.start();
        EXPECT_TRUE(s.program.boxes.isEmpty());
        EXPECT_EQ(EngineContext::global().connString,
                  BuildConnectionString(ParseConnectionString(pgStored(), false), true));
        EXPECT_EQ(EngineContext::global().dataSource, kind.toInt());
        EXPECT_EQ(main.panel(8)->text(), "PostgreSQL");
        for (const char* control : {"mnuDiag", "mnuDBTransition", "mnuUpdate"})
            EXPECT_FALSE(main.menuItem(control)->isEnabled()) << control;
    }
}

// Kind 7 is neither the file kind 1 nor a server kind 2 or 3: the panel gets no name and the file
// tools keep their enabled state.
TEST_F(AppTest, UnknownDatabaseKindLeavesPanelAndToolsAlone) {
    shell.settings.preset("ConnectionString", pgStored());
    shell.settings.preset("DataSource", "7");
    MainWindow& main = shell.start();
    EXPECT_EQ(main.panel(8)->text(), "");
    EXPECT_TRUE(main.menuItem("mnuDiag")->isEnabled());
}

TEST_F(AppTest, IncompleteConnectionAsksForConfigurationAndGoesOn) {
    int configWindows = 0;
    // Counts the requests for the configuration window. With no provider the same request ends in
    // a message box, as the next test shows.
    Commands::provide(Commands::Id<>(QStringLiteral("modZORVMain.ShowConfig")), [&] { ++configWindows; });
    shell.settings.preset("ConnectionString", "Provider=SQLite;Persist Security Info=False");
    shell.settings.preset("DataSource", "1");
    MainWindow& main = shell.start();
    EXPECT_EQ(shell.program.texts(), QStringList{"Database Connection is not established, please configure."});
    EXPECT_EQ(configWindows, 1);
    EXPECT_NE(main.startMenu(), nullptr);  // the start menu still opens, last
    // The missing Data Source comes back as an empty entry, because the context holds the rebuilt
    // string and not the stored one.
    EXPECT_EQ(EngineContext::global().connString, "Provider=SQLite;Data Source=;Persist Security Info=False");
}

TEST_F(AppTest, ConfigurationWindowNotBuiltYetSaysSo) {
    shell.settings.preset("ConnectionString", "Persist Security Info=False");
    shell.start();
    EXPECT_EQ(shell.program.texts(),
              (QStringList{"Database Connection is not established, please configure.", kFeatureNotAvailable}));
}

TEST_F(AppTest, StartDeletesOnlyTheProgramsOwnTemporaryWorkbooks) {
    const QString folder = TempFiles::TempFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList own = {"~X0002AB.xlsx", "~X00FFFF.xls", "~01000A1.xlsx"};
    // Each name misses on one point: no leading tilde pattern, a wrong extension, or a further
    // suffix after a matching name. A looser match in the clean-up would delete one of them.
    const QStringList foreign = {"report.xlsx", "~X0002AB.txt", "budget.xls", "~X0002AB.xlsx.bak"};
    for (const QString& name : own + foreign) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A workbook directly in the system's temporary directory, to show that the clean-up leaves it
    // alone.
    QFile outside(QDir::tempPath() + "/vad-test-foreign.xls");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    shell.start();
    for (const QString& name : own)
        EXPECT_FALSE(QFile::exists(folder + name)) << name.toStdString();
    for (const QString& name : foreign) {
        EXPECT_TRUE(QFile::exists(folder + name)) << name.toStdString();
        // The start must leave these files, so the test removes them itself.
        QFile::remove(folder + name);
    }
    EXPECT_TRUE(outside.exists());
    outside.remove();
}

TEST_F(AppTest, SystemResetClearsTheTenKeysOnlyWhenAnsweredYes) {
    shell.start();
    shell.settings.writes.clear();
    // A copy taken before either answer, used below to prove that the kept keys did not change.
    const auto before = shell.settings.values;

    shell.program.answer = QMessageBox::No;
    shell.main().menuItem("mnuSystemReset")->trigger();
    ASSERT_EQ(shell.program.boxes.size(), 1);
    EXPECT_EQ(shell.program.boxes[0].text,
              "Are you sure that you want to reset VOR ederiv working space?\n All the previous setting will be "
              "deleted! \nDo you want to continue?");
    EXPECT_EQ(shell.program.boxes[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(shell.settings.writes.isEmpty());

    shell.program.answer = QMessageBox::Yes;
    const QString connBefore = EngineContext::global().connString;
    shell.main().menuItem("mnuSystemReset")->trigger();
    // Six of these are first-run keys and four are not. The other eight first-run keys and
    // Threshold are checked as kept below.
    const QStringList cleared = {"DefaultExcelLoc", "DefaultAccessLoc",     "DefaultPPIDB", "DefaultProdClassification",
                                 "DefaultImpute",   "DefaultCompile",       "CountryName",  "DefaultBaseDate",
                                 "DefaultCurrDate", "ProductClassification"};
    EXPECT_EQ(shell.settings.writes, cleared);
    for (const QString& key : cleared)
        EXPECT_EQ(shell.settings.read(key), "");
    // The snapshot is keyed in lower case, hence toLower() for the lookup.
    for (const char* kept : {"DataSource", "ConnectionString", "DefaultCPIDB", "DefaultWeightDate", "chkImputed",
                             "chk2Stage", "chk2Step", "chkConstantWT", "Threshold"})
        EXPECT_EQ(shell.settings.read(kept), before.value(QString(kept).toLower())) << kept;
    EXPECT_EQ(shell.program.texts().last(), "VOR Ederiv has been restored to default setting");
    // The reset touches stored settings only; the running program goes on with its connection.
    EXPECT_EQ(EngineContext::global().connString, connBefore);

    // The next start is no first run and writes back none of them.
    shell.window.reset();
    // DefaultWeightDate survived the reset, so even that default is not written again and
    // Threshold remains the one write. The cleared DefaultAccessLoc is read back as an empty
    // folder.
    shell.settings.writes.clear();
    shell.start();
    EXPECT_EQ(shell.settings.writes, QStringList{"Threshold"});
    EXPECT_EQ(EngineContext::global().accessLoc, "");
}

TEST(DataFolder, InstalledProgramsUseThePerUserFolder) {
    EXPECT_TRUE(IsInstalledProgramFolder("/usr/bin"));
    EXPECT_TRUE(IsInstalledProgramFolder("/opt/vad/bin"));
    EXPECT_FALSE(IsInstalledProgramFolder("/home/me/vad/build/bin"));
    // The trailing slash of the input must not double: the result has a single one before Data.
    EXPECT_EQ(DataFolderFor("/home/me/vad/build/bin/"), "/home/me/vad/build/bin/Data/");
    EXPECT_EQ(DataFolderFor("/usr/bin"), FilePaths::GetProgramFilesFolder() + "/Data/");
}

TEST_F(AppTest, StatusBarGivesPanelOneThreeTenths) {
    MainWindow& main = shell.start();
    main.resize(1000, 700);
    QCoreApplication::processEvents();
    const int width = main.statusBar()->width();
    // Panel 1 takes three tenths and panels 2 to 8 one tenth each, which fills the bar: at a width
    // of 1000 that is 300 and seven times 100, give or take 6 pixels.
    EXPECT_NEAR(main.panel(1)->width(), width * 3 / 10, 6);
    for (int n = 2; n <= 8; ++n)
        EXPECT_NEAR(main.panel(n)->width(), width / 10, 6) << n;
    EXPECT_GE(main.minimumWidth(), kStandardWidth);
    EXPECT_GE(main.minimumHeight(), kStandardHeight);
}

// The main window as it first shows, at its standard size and maximised on a 1024 x 768
// screen: every panel of its status bar shows its whole text (the date, the time).
TEST_F(AppTest, EveryStatusPanelShowsItsWholeTextAtFirstShow) {
    MainWindow& main = shell.start();
    main.show();
    // Layout follows from queued events, so they are processed after each change of size before
    // the texts are measured. An empty list means no text was cut.
    QCoreApplication::processEvents();
    EXPECT_EQ(UnfitTexts(*main.statusBar()), QStringList());
    main.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(UnfitTexts(*main.statusBar()), QStringList());
}
