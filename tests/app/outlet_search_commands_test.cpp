#include "app/app_host.h"
#include "app/start_menu_window.h"
#include "engine/store/engine_context.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The program opens one outlet search window from the start menu, the File menu and the
// toolbar; the main window's Edit items and the toolbar's Edit list act on the row
// selected in it while another window is in front.
class OutletSearchCommands : public AppDbTest {
protected:
    int windowsOpen() { return int(shell->main().findChildren<OutletSearchWindow*>().size()); }
};

TEST_P(OutletSearchCommands, OpenersShowOneWindowAndTheEditItemsOpenTheSelectedOutlet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QList<int> sn;
    for (const char* id : {"S-1", "S-2", "S-3"})
        sn << scalar(QStringLiteral("INSERT INTO tblEst (EstID, EstName, EstStatus) VALUES (?, ?, 5) RETURNING EstSN"),
                     {QString::fromLatin1(id), QStringLiteral("Shop ") + QString::fromLatin1(id)})
                  .toInt();
    MainWindow& main = shell->startWithAllWindows();
    QStringList opened;
    recordCommand(CommandId::LoadOutlet, opened);

    // The start menu's second button lists every outlet.
    QTest::mouseClick(main.startMenu()->button(2), Qt::LeftButton);
    ASSERT_EQ(windowsOpen(), 1);
    auto* search = main.findChild<OutletSearchWindow*>();
    FlexGrid& grid = *child<FlexGrid>(search, QStringLiteral("fg1"));
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnuEdit"))->isEnabled());
    EXPECT_TRUE(main.toolButtonAt(20)->isEnabled());
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(search->parentWidget())->isMaximized());

    // "&Open", the toolbar's "Open" and "Edit": the same window in front.
    main.menuItem(QStringLiteral("mnuOpen"))->trigger();
    main.tbMain_ButtonClick(QStringLiteral("Open"));
    main.tbMain_ButtonClick(QStringLiteral("Edit"));
    EXPECT_EQ(windowsOpen(), 1);
    EXPECT_EQ(main.activeChild(), search);

    // Sorted by name, descending: S-3, S-2, S-1; the second row is S-2.
    ClickHeading(grid, OutletListCol::Name);
    ClickHeading(grid, OutletListCol::Name);
    ClickRow(grid, 1);
    ASSERT_EQ(grid.text(1, 0), QStringLiteral("S-3"));
    main.showStartMenu();
    ASSERT_NE(main.activeChild(), search);
    main.menuItem(QStringLiteral("mnuEst"))->trigger();
    main.tbMain_ButtonMenuClick(QStringLiteral("Edit Establishment"));
    EXPECT_EQ(opened, QStringList(2, QString::number(sn[2])));

    // With the search window in front its own row is taken, for the product window too.
    main.activateChild(search);
    shell->program.clear();
    main.menuItem(QStringLiteral("mnuEst"))->trigger();
    main.menuItem(QStringLiteral("mnuProduct"))->trigger();
    EXPECT_EQ(opened.last(), QString::number(sn[2]));
    EXPECT_FALSE(shell->program.texts().contains(kFeatureNotAvailable));
    ASSERT_NE(main.activeChild(), nullptr);
    EXPECT_EQ(main.activeChild()->objectName(), QStringLiteral("frmProd"));
}

// A new user on the example register: lists all outlets from the start menu, finds one by
// a part of its name, sorts the list, opens the outlet, clones it and deletes the clone
// from the pop-up menu.
TEST_P(OutletSearchCommands, ANewUserFindsSortsOpensClonesAndDeletesAnOutlet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    loadExample();
    MainWindow& main = shell->startWithAllWindows();
    AppHost host(main);
    EngineContext::global().host = &host;
    struct HostReset {
        ~HostReset() { EngineContext::global().host = nullptr; }
    } hostReset;

    QTest::mouseClick(main.startMenu()->button(2), Qt::LeftButton);
    auto* search = main.findChild<OutletSearchWindow*>();
    ASSERT_NE(search, nullptr);
    FlexGrid& grid = *child<FlexGrid>(search, QStringLiteral("fg1"));
    EXPECT_EQ(grid.rows(), 33);

    QTest::mouseClick(child<QRadioButton>(search, QStringLiteral("optKeyword")), Qt::LeftButton);
    auto* keyword = child<QLineEdit>(search, QStringLiteral("txtKeyword"));
    QTest::keyClicks(keyword, QStringLiteral("market"));
    QTest::keyClick(keyword, Qt::Key_Return);
    ASSERT_EQ(grid.rows(), 8);

    // By name, descending: "Station Road Market" first.
    ClickHeading(grid, OutletListCol::Name);
    ClickHeading(grid, OutletListCol::Name);
    ClickRow(grid, 1);
    ASSERT_EQ(grid.text(1, OutletListCol::Name), QStringLiteral("Station Road Market"));
    clickButton(search, QStringLiteral("cmdEdit"));
    auto* outlet = qobject_cast<OutletWindow*>(main.activeChild());
    ASSERT_NE(outlet, nullptr);
    EXPECT_EQ(outlet->windowTitle(), QStringLiteral("Outlet:O-0013"));
    EXPECT_EQ(child<QLineEdit>(outlet, QStringLiteral("txtEstName"))->text(), QStringLiteral("Station Road Market"));

    // The clone: the same ID, its products and weights, no prices; the list searched again.
    main.activateChild(search);
    ClickRow(grid, 1);
    ChooseMenuItem(RightClickRow(grid, 1), "mnuClone");
    EXPECT_EQ(shell->program.texts(), QStringList{});
    const int cloneSN = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstID = 'O-0013'")), 2);
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = ?"), {cloneSN}),
              count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 13")));
    EXPECT_GT(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = ?"), {cloneSN}), 0);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = ?"), {cloneSN}), 0);
    ASSERT_EQ(grid.rows(), 9);
    int cloneRow = -1;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.text(r, OutletListCol::Sn) == QString::number(cloneSN))
            cloneRow = r;
    ASSERT_GT(cloneRow, 0);
    EXPECT_EQ(grid.cellBackColor(cloneRow, 0), QColor(192, 255, 255));

    // The clone deleted from the pop-up menu, named by its serial number beside the
    // original's ID; the original stays.
    shell->program.clear();
    shell->program.answer = QMessageBox::Yes;
    ChooseMenuItem(RightClickRow(grid, cloneRow), "mnuDel");
    EXPECT_EQ(shell->program.texts(),
              QStringList{QStringLiteral("The Outlet ID O-0013 (Station Road Market, serial number %1) will be deleted "
                                         "from the database! \nDo you want to continue?")
                              .arg(cloneSN)});
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {cloneSN}), 0);
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 13")), 1);
    EXPECT_EQ(grid.rows(), 8);
}

VAD_BOTH_KINDS(OutletSearchCommands);
