#include "app/start_menu_window.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/outlets/outlet_search_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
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
    Commands::provide(CommandId::LoadOutlet, [&](const QString& argument) { opened << argument; });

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
    ClickHeading(grid, OutletSearchWindow::kNameCol);
    ClickHeading(grid, OutletSearchWindow::kNameCol);
    ClickRow(grid, 1);
    ASSERT_EQ(grid.text(1, 0), QStringLiteral("S-3"));
    main.showStartMenu();
    ASSERT_NE(main.activeChild(), search);
    main.menuItem(QStringLiteral("mnuEst"))->trigger();
    main.tbMain_ButtonMenuClick(QStringLiteral("Edit Establishment"));
    EXPECT_EQ(opened, QStringList(2, QString::number(sn[2])));

    // With the search window in front its own row is taken; the product window is not
    // built yet and says so.
    main.activateChild(search);
    shell->program.clear();
    main.menuItem(QStringLiteral("mnuEst"))->trigger();
    main.menuItem(QStringLiteral("mnuProduct"))->trigger();
    EXPECT_EQ(opened.last(), QString::number(sn[2]));
    EXPECT_EQ(shell->program.texts(), QStringList{kFeatureNotAvailable});
}

VAD_BOTH_KINDS(OutletSearchCommands);
