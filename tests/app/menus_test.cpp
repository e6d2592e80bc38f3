/*
 * Drives the main window through its menus, toolbar, shortcuts and child windows, and compares the
 * outcome with fixed expectations. Most tests call start() on the shell, then trigger an action or
 * click a button, and read the effect from shell.program, which collects message boxes and opened
 * URLs. That record grows until it is cleared, so a test that checks several commands clears the
 * boxes between them. The database suites run through VAD_BOTH_KINDS, and isPg() picks the
 * statement or expected text where the two kinds differ.
 */
#include "app/start_menu_window.h"
#include "shell/command_ids.h"
#include "shell/command_requests.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "tests/app/app_fixture.h"
#include "ui/help/about_dialog.h"
#include "ui/shared/help_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// A click with the mouse on a button of the main window's toolbar, by its key.
void clickTool(MainWindow& main, const QString& key) {
    // The click lands on the widget the toolbar made for the action, so it takes the way of a
    // user's click instead of calling trigger() on the action.
    clickWithMouse(main.toolbar()->widgetForAction(main.toolButton(key)));
}

// Item text, then the items of the menu with their shortcut; "-" a separator line.
const QList<QStringList> kMenus = {
    {"&File", "&New|Ctrl+N", "&Open|Ctrl+O", "-", "Main Menu|Ctrl+M", "-", "&Save|Ctrl+S", "-", "&Delete|Ctrl+D", "-",
     "Print|Ctrl+P", "-", "&Close|", "-", "E&xit|"},
    {"&Edit", "Outlet|", "-", "Product|Ctrl+E", "-", "Price|", "-", "Item Weights|", "-", "Remove Imputed Price|", "-",
     "Variety List|"},
    {"Data", "Pre-Compile Data Check|", "-", "Data Status Indicator|", "-", "Detection of Outliers|", "-",
     "Cross Outlet Price Comparison|", "-", "Generate Average Price|", "-", "Activate All Products/Varieties|"},
    {"&Utilities",
     "Open Blank Worksheet|",
     "-",
     "Create Excel for Update|Ctrl+R",
     "-",
     "Item Weights Upload Template|",
     "-",
     "Import Export Classification System|",
     "Review Coding System|",
     "Review Industry Codes|",
     "-",
     "Global Distribute Item Weights|",
     "-",
     "Global Impute Product Weights|",
     "-",
     "Review Item Wt Distribution|",
     "-",
     "Distribute Area Weight|",
     "-",
     "Database Archive|",
     "-",
     "Update Database Table|",
     "Repair and Compact VAD Database|"},
    {"&Report", "Preview Data|Ctrl+W", "-", "&Compile|Ctrl+I", "-", "Time Series Report|"},
    {"&Options", "Configure|Ctrl+G", "-", "System Reset|", "-", "Toolbar|"},
    {"&Window", "&Cascade|", "&Tile|", "&Arrange Icons|"},
    {"&Help", "VOR Ederiv Help|", "How to Use Help|", "-", "About VAD Program...|"},
};

// Entry n - 1 belongs to toolbar button n, and an empty string marks a separator. The separators
// are therefore buttons 12, 16 and 20. A button added or moved here needs the same change in
// kTips.
const QStringList kKeys = {"New",        "Open",      "Save",     "Close",        "Edit",   "Delete",  "Cut",
                           "Copy",       "Paste",     "Undo",     "Refresh",      "",       "AddProd", "AddTrans",
                           "PriceInput", "",          "CreateEX", "Excel_Update", "In_Out", "",        "Report",
                           "Compile",    "Configure", "Print",    "Help"};
// Runs parallel to kKeys, with an empty string at the same three places. The texts are compared
// exactly, so the blank at the end of "Transfer Data to Excel for Update " counts.
const QStringList kTips = {"Create New Outlet",
                           "Open Outlet",
                           "Save to Database",
                           "Close",
                           "Edit Record",
                           "Delete Record",
                           "Cut",
                           "Copy",
                           "Paste",
                           "Undo",
                           "Refresh",
                           "",
                           "Add Product",
                           "Add Item",
                           "Price Input",
                           "",
                           "Create Excel Template for Data Input",
                           "Transfer Data to Excel for Update ",
                           "Product Classification",
                           "",
                           "Create Report",
                           "Compile CPII Index",
                           "System Configuration",
                           "Print",
                           "Help"};

}  // namespace

TEST_F(AppTest, MenuTreeHasItsItemsShortcutsAndSeparators) {
    MainWindow& main = shell.start();
    const QList<QAction*> menus = main.menuBar()->actions();
    // Must stop the test on a difference, because the loop indexes both lists with the same m.
    ASSERT_EQ(menus.size(), kMenus.size());
    for (int m = 0; m < kMenus.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), kMenus[m][0]);
        QStringList seen;
        const QList<QAction*> items = menus[m]->menu()->actions();
        for (QAction* a : items) {
            if (a->isSeparator()) {
                // Only this menu is cut off at its first separator. What comes after it depends on
                // the windows open at the moment and has no place in a fixed table.
                if (kMenus[m][0] == "&Window")
                    break;  // the list of open child windows follows
                seen << "-";
            } else {
                // An action without a shortcut gives an empty string after the bar, which is why
                // the table has entries such as "&Close|". toString() uses the portable form by
                // default, so "Ctrl+N" reads the same on every desktop.
                seen << a->text() + "|" + a->shortcut().toString();
            }
        }
        // mid(1) leaves out the menu's own title, which was compared above. The whole lists are
        // compared, so a missing, extra or misplaced item or separator fails.
        EXPECT_EQ(seen, kMenus[m].mid(1)) << kMenus[m][0].toStdString();
    }
    // actions() returns hidden actions as well, so the comparison above cannot tell whether an
    // item shows. This one has to be looked at by itself.
    EXPECT_FALSE(main.menuItem("mnuInOut")->isVisible());
    EXPECT_TRUE(main.windowTitle().startsWith("Redozaro Varur Aveve Vodezevuzez Model"));
}

TEST_F(AppTest, ToolbarHasItsTwentyFiveButtonsAndTheEditList) {
    MainWindow& main = shell.start();
    // toolButtonAt() counts from 1 and the tables from 0, hence n - 1 in each lookup.
    for (int n = 1; n <= 25; ++n) {
        QAction* a = main.toolButtonAt(n);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isSeparator(), kKeys[n - 1].isEmpty()) << n;
        if (!a->isSeparator()) {
            EXPECT_EQ(a->objectName(), kKeys[n - 1]);
            EXPECT_EQ(a->toolTip(), kTips[n - 1]);
            EXPECT_FALSE(a->icon().isNull()) << n;
        }
    }
    // The "Edit" button carries a menu of its own. Each entry is written as text=object name=data,
    // for example "Edit Price=EditPrice=EditPrice", so one list comparison covers all three values
    // and the order.
    QMenu* drop = main.toolButton("Edit")->menu();
    ASSERT_NE(drop, nullptr);
    QStringList entries;
    for (QAction* e : drop->actions())
        entries << e->text() + "=" + e->objectName() + "=" + e->data().toString();
    EXPECT_EQ(entries, (QStringList{"Edit Establishment=EditEst=EditEst", "Edit Product=EditProd=EditProd",
                                    "Edit Price=EditPrice=EditPrice"}));
}

// The toolbar's pictures are the desktop's standard icons for what their tips say; a
// small icon theme of its own stands in for the desktop's here.
TEST_F(AppTest, ToolbarPicturesAreTheDesktopsIconsForTheirTips) {
    const QList<QPair<QString, QString>> expected = {
        {"New", "document-new"},     {"Open", "document-open"},       {"Save", "document-save"},
        {"Cut", "edit-cut"},         {"Copy", "edit-copy"},           {"Paste", "edit-paste"},
        {"Undo", "edit-undo"},       {"Refresh", "view-refresh"},     {"Delete", "edit-delete"},
        {"Print", "document-print"}, {"Report", "x-office-document"}, {"Help", "help-contents"},
    };
    // The folder and all the files written into it are removed when this object goes out of scope.
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString theme = themes.filePath("vadtest");
    ASSERT_TRUE(QDir().mkpath(theme + "/actions"));
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // A theme is only recognised with an index that lists its folders. The size of 16 fits the 16
    // by 16 picture saved below under each icon name.
    index.write("[Icon Theme]\nName=vadtest\nDirectories=actions\n\n[actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const auto& [key, icon] : expected)
        ASSERT_TRUE(picture.save(theme + "/actions/" + icon + ".png"));
    // The theme settings belong to the whole process, not to this window, so they are kept here
    // and put back at the end. Otherwise later tests would run with a theme whose folder is gone.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // Set before the main window starts, so that the theme is already in force when the window
    // makes its icons.
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("vadtest");
    MainWindow& main = shell.start();
    // The name of the icon is compared, not its picture, since every file holds the same red
    // square. A wrong name does not end the test, so the two restoring lines after the loop still
    // run.
    for (const auto& [key, icon] : expected)
        EXPECT_EQ(main.toolButton(key)->icon().name(), icon) << key.toStdString();
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

// Goes through the menu items, the toolbar buttons and the entries of the Edit list in turn. Each
// must give exactly one kFeatureNotAvailable box or, for the few named as silent, no box.
// Comparing the full list of texts also catches a command that reports twice.
TEST_F(AppTest, EveryCommandDoesItsWorkOrSaysItIsNotAvailable) {
    MainWindow& main = shell.start();
    // Commands whose windows come with other parts: one box each.
    const QStringList notYet = {"mnuNewEst",          "mnuOpen",        "mnuPrint",          "mnuEst",
                                "mnuProduct",         "mnuPriceInput",  "mnuItemWeight",     "mnuRemImputed",
                                "mnuVarietyList",     "mnuDataCheck",   "MnuchkData",        "cmdOutliers",
                                "mnuPriceComparison", "mnuAvgPrice",    "mnuBlankWorksheet", "mnuIMEX",
                                "mnuWeightUpload",    "mnuInOut",       "mnuCodingSystem",   "mnuDistItemWt",
                                "mnuImputeWeights",   "mnuReviewItemW", "mnuResetWeight",    "mnuDBTransition",
                                "mnuUpdate",          "mnuDiag",        "mnuConfig"};
    for (QAction* a : main.findChildren<QAction*>())
        a->setEnabled(true);  // a disabled item cannot be chosen
    // The boxes are cleared in every turn, so a message left by one command cannot pass for that
    // of the next.
    for (const QString& control : notYet) {
        shell.program.boxes.clear();
        main.menuItem(control)->trigger();
        EXPECT_EQ(shell.program.texts(), QStringList{kFeatureNotAvailable}) << control.toStdString();
    }
    // Commands without an action.
    shell.program.boxes.clear();
    for (const char* control : {"mnuSave", "mnuDelete", "mnuHow"})
        main.menuItem(control)->trigger();
    EXPECT_TRUE(shell.program.boxes.isEmpty());

    for (const QString& key : kKeys) {
        // An empty key is a separator and has no button to click. "Close" and "Help" have tests of
        // their own further down.
        if (key.isEmpty() || key == "Close" || key == "Help" || key == "Report" || key == "Compile")
            continue;
        shell.program.boxes.clear();
        clickTool(main, key);
        // The toolbar's "Print" gives no box, while the menu item mnuPrint is among those above
        // that give one. The two ways to print do not share their behaviour here.
        const bool silent = key == "CreateEX" || key == "Print";
        EXPECT_EQ(shell.program.texts(), silent ? QStringList{} : QStringList{kFeatureNotAvailable})
            << key.toStdString();
    }
    // The entries are addressed by their visible text, not by object names such as EditEst, so a
    // change to the wording in the menu has to be made here too.
    for (const QString text : {"Edit Establishment", "Edit Product", "Edit Price"}) {
        shell.program.boxes.clear();
        main.tbMain_ButtonMenuClick(text);
        EXPECT_EQ(shell.program.texts(), QStringList{kFeatureNotAvailable});
    }
    shell.program.boxes.clear();
    // A key or entry text that matches nothing is ignored without a message.
    main.tbMain_ButtonClick("NoSuchKey");
    main.tbMain_ButtonMenuClick("No such entry");
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(AppTest, ProvidedCommandsGetTheActiveWindowOrTheEditCommand) {
    MainWindow& main = shell.start();
    QStringList calls;
    // The handler keeps its own copy of the pointer name, because the loop variable changes with
    // each turn, but writes to the one shared list calls. A call is recorded as command:window,
    // for example "modUtil.SaveActiveForm:frmStartMenu".
    for (const char* name : {"modUtil.SaveActiveForm", "modUtil.DeleteOnActiveForm", "modUtil.RefreshActiveForm"})
        Commands::provide(Commands::Id<FrontWindowRequest>(QString::fromLatin1(name)),
                          [&calls, name](const FrontWindowRequest& window) { calls << name + (":" + window.name); });
    Commands::provide(Commands::Id<EditRequest>(QStringLiteral("modUtil.DoEditCommand")),
                      [&calls](const EditRequest& edit) { calls << "modUtil.DoEditCommand:" + edit.key; });
    // Buttons are counted from 1 here as well. The range covers the seven clicked below, which
    // stand at positions 3 and 6 to 11; a disabled button would swallow the click.
    main.setToolButtonsEnabled(1, 20, true);
    for (const char* key : {"Save", "Delete", "Refresh", "Cut", "Copy", "Paste", "Undo"})
        QTest::mouseClick(main.toolbar()->widgetForAction(main.toolButton(key)), Qt::LeftButton);
    // The order is that of the clicks. Save, Delete and Refresh each have their own command and
    // receive the window in front, here the start menu; the other four share one command and are
    // told apart by the key passed along.
    EXPECT_EQ(calls,
              (QStringList{"modUtil.SaveActiveForm:frmStartMenu", "modUtil.DeleteOnActiveForm:frmStartMenu",
                           "modUtil.RefreshActiveForm:frmStartMenu", "modUtil.DoEditCommand:Cut",
                           "modUtil.DoEditCommand:Copy", "modUtil.DoEditCommand:Paste", "modUtil.DoEditCommand:Undo"}));
}

TEST_F(AppTest, ToolbarCloseLeavesTheMenuItemAlone) {
    MainWindow& main = shell.start();
    clickTool(main, "Close");
    // Lets events posted by the closing window be handled before the list of child windows is
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    // The item has to stay enabled for the last step too: trigger() does nothing on a disabled
    // action, and the check that closing with no window open is harmless would then prove nothing.
    EXPECT_TRUE(main.menuItem("mnuClose")->isEnabled());
    // Nothing open: nothing happens.
    clickTool(main, "Close");
    main.menuItem("mnuClose")->trigger();
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(AppTest, ToolbarItemHidesAndShowsTheToolbar) {
    MainWindow& main = shell.start();
    QAction* item = main.menuItem("mnuOptionsToolbar");
    EXPECT_TRUE(item->isChecked());
    // Each trigger is checked on both the toolbar and the tick, since the two must change together
    // in both directions.
    item->trigger();
    EXPECT_FALSE(main.toolbar()->isVisible());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(main.toolbar()->isVisible());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(AppTest, WindowMenuArrangesAndListsTheChildWindows) {
    MainWindow& main = shell.start();
    auto* other = new QWidget;
    other->setWindowTitle(QStringLiteral("Other window"));
    main.showChild(other, MainFrame::Show::Normal);
    // One Main Menu at a time: its command brings the open one to the front.
    main.menuItem("mnuMain")->setEnabled(true);
    // The item was enabled by hand because trigger() has no effect on a disabled action, and it is
    // disabled while the start menu is open. A count of three afterwards would mean that a second
    // start menu had been made.
    main.menuItem("mnuMain")->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(main.activeChild(), main.startMenu());
    main.menuItem("mnuWindowCascade")->trigger();
    main.menuItem("mnuWindowTile")->trigger();
    // Gives the arrange command a minimized window to work on.
    main.mdiArea()->subWindowList().first()->showMinimized();
    main.menuItem("mnuWindowArrange")->trigger();
    QMenu* windowMenu = main.findChild<QMenu*>("mnuWindow");
    // Emitted by hand, so that the menu does its work for being opened without a popup that would
    // wait for input.
    emit windowMenu->aboutToShow();
    QStringList listed;
    // The part up to the first blank is cut off, so an entry "&1 Other window" is listed as "Other
    // window". The list also fixes the order and shows a window entered twice.
    for (QAction* a : windowMenu->actions())
        if (a->text().contains("Main Manu") || a->text().contains("Other window"))
            listed << a->text().mid(a->text().indexOf(' ') + 1);
    EXPECT_EQ(listed, (QStringList{"Main Manu", "Other window"}));
}

TEST_F(AppTest, HelpCommandsOpenTheShippedFiles) {
    MainWindow& main = shell.start();
    main.menuItem("mnuHelp")->trigger();
    clickTool(main, "Help");
    HelpFiles::ShowHelpContext(1, 5);
    // Stops here if a file was not opened, because the URLs are indexed below. The message texts
    // are printed with the failure, as they tell why nothing opened.
    ASSERT_EQ(shell.program.urls.size(), 3) << shell.program.texts().join("|").toStdString();
    EXPECT_TRUE(shell.program.urls[0].toLocalFile().endsWith("/REZ_Iziv/REZ_Iziv.html"));
    EXPECT_TRUE(shell.program.urls[1].toLocalFile().endsWith("/REZ_Iziv/REZ_Iziv.htm"));
    // The topic number 5 travels in the fragment of the URL. toLocalFile() leaves the fragment
    // out, so the loop below can test this URL for an existing file like the other two.
    EXPECT_EQ(shell.program.urls[2].fragment(), "topic5");
    for (const QUrl& url : shell.program.urls)
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toString().toStdString();
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(AppTest, MissingHelpFileGivesAClearMessage) {
    EXPECT_EQ(HelpFiles::GetHelpFile(2), "");
    HelpFiles::ShowHelpContents(2);
    HelpFiles::ShowHelpPage(3);
    EXPECT_FALSE(HelpFiles::OpenHelpDocument("no-such-page.htm", true));
    EXPECT_TRUE(shell.program.urls.isEmpty());
    // The third box is read by index below. It belongs to the last call, the only one given a page
    // name to repeat in the message.
    ASSERT_EQ(shell.program.boxes.size(), 3);
    EXPECT_TRUE(shell.program.boxes[2].text.contains("no-such-page.htm"));
    for (const UserPrompts::Box& b : shell.program.boxes)
        EXPECT_TRUE(b.text.contains("cannot be found"));
}

namespace {
// Adds nothing to the fixture; it gives the suite a name of its own, under which VAD_BOTH_KINDS
// can instantiate it.
class AboutTest : public AppDbTest {};
}  // namespace

TEST_P(AboutTest, VersionShowsTheProgramAndDatabaseVersions) {
    shell->start();
    // Leaves the inserted row as the only one, so that the number shown can come from nowhere
    // else.
    exec("DELETE FROM Version");
    exec("INSERT INTO Version (DBVersion) VALUES (5)");
    shell->main().menuItem("mnuAbout")->trigger();
    auto* about = shell->main().findChild<AboutDialog*>("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), "1.0.0 - DB 5");
    EXPECT_EQ(about->findChild<QLabel*>("lblTime")->text(), "03/12/2009");
    EXPECT_EQ(about->windowTitle(), "About VAD Compilation Model");
    // Its title shows whole in the title bar: the box is as wide as the one rule for titles.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_GE(about->width(), UserPrompts::titleWidth(*about));
    // A second command shows the same window.
    shell->main().menuItem("mnuAbout")->trigger();
    EXPECT_EQ(shell->main().findChildren<AboutDialog*>().size(), 1);
    // "System Info..." starts the desktop's system information tool; where none is to be
    // found it says so.
    const QByteArray path = qgetenv("PATH");
    // With an empty PATH no tool can be found by its name, whatever is installed on the machine.
    // The variable belongs to the whole process, so it is put back straight after the click.
    qputenv("PATH", QByteArray());
    clickButton(about, "cmdSysInfo");
    qputenv("PATH", path);
    EXPECT_EQ(shell->program.texts(), QStringList{"System Information Is Unavailable At This Time"});
    clickButton(about, "cmdOK");
    QCoreApplication::processEvents();

    exec("DELETE FROM Version");
    // Built directly and loaded by calling Form_Load(), without being shown. With no row in the
    // table the database version reads 0.
    AboutDialog empty(EngineContext::global());
    empty.Form_Load();
    EXPECT_EQ(empty.versionText(), "1.0.0 - DB 0");

    // No file name, as Apply leaves it on a server: the server database is still the one
    // the connection names; no file named on the file kind, no version.
    exec("INSERT INTO Version (DBVersion) VALUES (7)");
    // The table holds 7 at this point, so a 0 can only come from the missing name and not from an
    // empty table.
    EngineContext::global().dbName.clear();
    AboutDialog unnamed(EngineContext::global());
    unnamed.Form_Load();
    EXPECT_EQ(unnamed.versionText(), isPg() ? "1.0.0 - DB 7" : "1.0.0 - DB 0");
}

VAD_BOTH_KINDS(AboutTest);

TEST_F(AppTest, ShortcutKeysReachTheirCommands) {
    MainWindow& main = shell.start();
    main.activateWindow();
    // Qt matches shortcuts only for the active window, so keys sent before the window is active
    // would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_G, Qt::ControlModifier);  // Configure
    EXPECT_EQ(shell.program.texts(), QStringList{kFeatureNotAvailable});
    QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);  // Main Menu: disabled while the start menu is open
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

namespace {
class ActivateTest : public AppDbTest {};
}  // namespace

TEST_P(ActivateTest, ActivateAllProductsClearsTheExclusionAndSaysSo) {
    loadExample();
    // Makes sure there is something to clear. The count below covers the whole table, not only
    // this outlet.
    exec("UPDATE tblProd SET Excl_imputation = TRUE WHERE EstSN = 6");
    shell->start();
    shell->main().menuItem("mnuAct")->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProd WHERE Excl_imputation = TRUE").toInt(), 0);
    EXPECT_EQ(shell->program.texts(), QStringList{"All the products and varieties have been activated!"});

    shell->program.boxes.clear();
    // PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is given.
    // With the table gone the command must fail, and the user gets a general message instead of
    // the database's own error.
    exec(isPg() ? "DROP TABLE tblProd CASCADE" : "DROP TABLE tblProd");
    shell->main().menuItem("mnuAct")->trigger();
    EXPECT_EQ(shell->program.texts(),
              QStringList{"There are some problems with the database, please try again later."});
}

VAD_BOTH_KINDS(ActivateTest);
