/*
 * Drives outlet windows inside the running main window: opening them from the start menu or by
 * command, moving between child windows, editing the area list, and closing one window or the
 * whole program. The tests act through buttons, menus and commands, then read the result from the
 * menu bar, window titles, grids, the message texts collected in shell->program and, for a saved
 * outlet, the database. An answer to a message box has to be set in shell->program.answer before
 * the action that raises the box. Calling clear() first limits the collected texts to those of the
 * next action.
 */
#include "app/command_table.h"
#include "app/start_menu_window.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/outlets/area_window.h"
#include "ui/outlets/outlet_id_picker.h"
#include "ui/outlets/outlet_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class OutletWindowsInTheProgram : public ExampleProgramTest {
protected:
    // Reads the bar as it stands at the moment of the call, in display order. The tests compare
    // these lists because the bar changes with the child window in front.
    QStringList menuBarNames() const {
        QStringList names;
        for (QAction* a : main->menuBar()->actions())
            names << a->objectName();
        return names;
    }
    // Clicks button 1 of the start menu and takes the child that is active afterwards. The cast
    // gives null when that child is not an outlet window, so callers assert the result before
    // using it.
    OutletWindow* newFromStartMenu() {
        clickWithMouse(main->startMenu()->button(1));
        return qobject_cast<OutletWindow*>(main->activeChild());
    }
};

TEST_P(OutletWindowsInTheProgram, AnOutletWindowInFrontShowsItsOwnMenus) {
    // Taken before an outlet window exists, so that the same list can be expected again when the
    // start menu is in front and after the outlet has closed.
    const QStringList own = menuBarNames();
    ASSERT_EQ(own.first(), QStringLiteral("mnuEstablishment"));
    StartMenuWindow* start = main->startMenu();
    // The start menu is already open here, so this also shows that it does not count as a pad.
    EXPECT_FALSE(main->AnyPadsLeft());

    OutletWindow* w = newFromStartMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:1"));
    EXPECT_TRUE(main->AnyPadsLeft());
    EXPECT_EQ(shell->program.count(kFeatureNotAvailable), 0);
    EXPECT_EQ(menuBarNames(),
              (QStringList{"mnuFile", "mnuEdit", "mnuUtilities", "mnuReport", "mnuOptions", "mnuWindow", "mnuHelp"}));
    // The main window's own items are still found by their names.
    ASSERT_NE(main->menuItem(QStringLiteral("mnuSave")), nullptr);
    // Both windows own an action named mnuSave. Different parents show that menuItem() still finds
    // the main window's action and not the one from the outlet menus now in the bar.
    EXPECT_NE(main->menuItem(QStringLiteral("mnuSave"))->parent(), w->findChild<QAction*>("mnuSave")->parent());

    // The bar has to follow activation both ways, without a window being opened or closed.
    main->activateChild(start);
    EXPECT_EQ(menuBarNames(), own);
    main->activateChild(w);
    EXPECT_EQ(menuBarNames().first(), QStringLiteral("mnuFile"));

    // The outlet window sits inside a sub-window frame, so the frame is what gets closed. Queued
    // events then run before the bar is read again.
    ASSERT_TRUE(w->parentWidget()->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(menuBarNames(), own);
    EXPECT_FALSE(main->AnyPadsLeft());
}

TEST_P(OutletWindowsInTheProgram, ClosingTheProgramStopsAtTheFirstOutletWindowKeptOpenAndClosesNone) {
    OutletWindow* first = newFromStartMenu();
    OutletWindow* second = newFromStartMenu();
    ASSERT_TRUE(first && second);
    // Both windows get an unsaved edit, so a close that went on after the first refusal would
    // raise two questions.
    for (OutletWindow* w : {first, second})
        child<QLineEdit>(w, QStringLiteral("txtEstName"))->setText(QStringLiteral("Unsaved"));
    shell->program.clear();
    shell->program.answer = QMessageBox::Cancel;
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    // One text for two changed windows: Cancel at the first question ends the close before the
    // second window is asked.
    EXPECT_EQ(shell->program.texts(),
              QStringList{"The Outlet data - 1 has been changed. \nDo you want to save before exit?"});
    // The start menu and two outlets make 3; a smaller number would mean that a window was closed
    // before the refusal.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 3);  // the start menu stays too
    EXPECT_TRUE(main->AnyPadsLeft());

    shell->program.clear();
    shell->program.answer = QMessageBox::No;
    EXPECT_TRUE(main->close());
    // No drops the edit and lets the close go on, so this time both windows ask, one question for
    // each.
    EXPECT_EQ(shell->program.texts().size(), 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->AnyPadsLeft());
}

TEST_P(OutletWindowsInTheProgram, OtherWindowsOpenAStoredOutletByItsSerialNumber) {
    Commands::run(CommandId::LoadOutlet, {5});
    auto* w = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:O-0005"));
    // Another one goes into the outlet window in front.
    Commands::run(CommandId::LoadOutlet, {6});
    EXPECT_EQ(main->activeChild(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:O-0006"));

    // The window's own shortcuts work while it is in front: Ctrl+D asks to delete.
    main->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so Ctrl+D would go
    // unanswered if the key were sent too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    shell->program.clear();
    shell->program.answer = QMessageBox::No;
    QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(shell->program.texts(),
              QStringList{"The Outlet ID O-0006 will be deleted from the database! \nDo you want to continue?"});
}

// The Window menu of the main window's menu bar, filled as it is when it opens.
static QMenu* OpenedWindowMenu(MainWindow& main) {
    // The search starts from the bar on display, which may hold the menus of the child in front.
    // The result is therefore good for the moment of the call and is fetched again after a change
    // of window.
    for (QAction* top : main.menuBar()->actions())
        if (top->menu() && top->menu()->objectName() == QLatin1String("mnuWindow")) {
            // Qt emits this signal just before a menu is shown. Emitting it by hand fills the
            // entries without opening a popup that would wait for input.
            emit top->menu()->aboutToShow();
            return top->menu();
        }
    return nullptr;
}

// A stored outlet its user did not touch asks nothing at its Cancel after a visit to the
// area list, brought back through the Window menu: with the list saved there (the window
// follows it) or not.
TEST_P(OutletWindowsInTheProgram, AnUntouchedOutletAsksNothingAfterTheAreaList) {
    // Both passes run in one program, so a pass has to close its outlet and its area list before
    // the next one starts.
    for (const bool saveAreas : {false, true}) {
        SCOPED_TRACE(saveAreas ? "areas saved" : "areas not saved");
        Commands::run(CommandId::LoadOutlet, {5});
        auto* w = qobject_cast<OutletWindow*>(main->activeChild());
        ASSERT_NE(w, nullptr);
        auto* save = child<QPushButton>(w, QStringLiteral("cmdSaveEst"));
        // The disabled Save button is the sign that loading alone did not mark the outlet as
        // changed; the same button is checked again after the visit.
        ASSERT_FALSE(save->isEnabled());
        clickButton(w, QStringLiteral("cmdAddArea"));
        auto* areas = qobject_cast<AreaWindow*>(main->activeChild());
        ASSERT_NE(areas, nullptr);
        if (saveAreas)
            clickButton(areas, QStringLiteral("cmdSave"));
        QMenu* windowMenu = OpenedWindowMenu(*main);
        ASSERT_NE(windowMenu, nullptr);
        QAction* back = nullptr;
        // An entry has a number in front of the caption, so the end of the text is compared, here
        // with "Outlet:O-0005".
        for (QAction* item : windowMenu->actions())
            if (item->text().endsWith(w->windowTitle()))
                back = item;
        ASSERT_NE(back, nullptr);
        back->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(main->activeChild(), w);
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(w->isChanged());

        shell->program.clear();
        // Cancel may delete the window, which would leave w dangling. The guarded pointer turns
        // null instead, and a window that is merely hidden also counts as closed.
        const QPointer<OutletWindow> open = w;
        clickButton(w, QStringLiteral("cmdCancel"));
        QCoreApplication::processEvents();
        EXPECT_EQ(shell->program.texts(), QStringList());
        EXPECT_TRUE(open.isNull() || !open->isVisible());
        clickButton(areas, QStringLiteral("cmdCancel"));
        QCoreApplication::processEvents();
    }
}

// One window edits the area list: Add/Edit Area clicked while it is open brings that
// window to the front, its rows as its user left them, and the Window menu lists it once.
TEST_P(OutletWindowsInTheProgram, AddEditAreaTwiceBringsTheOpenListToTheFront) {
    Commands::run(CommandId::LoadOutlet, {5});
    auto* w = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(w, nullptr);
    clickButton(w, QStringLiteral("cmdAddArea"));
    auto* areas = qobject_cast<AreaWindow*>(main->activeChild());
    ASSERT_NE(areas, nullptr);
    clickButton(areas, QStringLiteral("cmdAdd"));
    // Counted after the unsaved row was added. If the second click reloaded the list, that row
    // would be lost and the count would be one lower.
    const int rows = child<FlexGrid>(areas, QStringLiteral("vsfg"))->rows();

    main->activateChild(w);
    ASSERT_EQ(main->activeChild(), w);
    clickButton(w, QStringLiteral("cmdAddArea"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->activeChild(), areas);
    EXPECT_EQ(ChildWindow::openInstances<AreaWindow>().size(), 1);
    EXPECT_EQ(child<FlexGrid>(areas, QStringLiteral("vsfg"))->rows(), rows);
    QMenu* windowMenu = OpenedWindowMenu(*main);
    ASSERT_NE(windowMenu, nullptr);
    int listed = 0;
    // Counts the matching entries instead of stopping at the first, so a second entry for the same
    // list would give 2 and fail.
    for (QAction* item : windowMenu->actions())
        listed += item->text().endsWith(areas->windowTitle()) ? 1 : 0;
    EXPECT_EQ(listed, 1);
    // The grid painted in front is the list's.
    EXPECT_TRUE(areas->isVisible());
    // The added row was never saved, so a question about it is answered with No and the list can
    // close.
    shell->program.answer = QMessageBox::No;
    clickButton(areas, QStringLiteral("cmdCancel"));
    QCoreApplication::processEvents();
}

// A new user's first outlet: a new area added, the outlet ID generated, the area picked,
// saved, edited, refreshed, and a question before an edit is dropped.
TEST_P(OutletWindowsInTheProgram, ANewUserCreatesAnOutletWithAGeneratedIdInANewArea) {
    OutletWindow* w = newFromStartMenu();
    ASSERT_NE(w, nullptr);
    clickButton(w, QStringLiteral("cmdAddArea"));
    auto* areas = qobject_cast<AreaWindow*>(main->activeChild());
    ASSERT_NE(areas, nullptr);
    clickButton(areas, QStringLiteral("cmdAdd"));
    auto* grid = child<FlexGrid>(areas, QStringLiteral("vsfg"));
    // Row 0 is the heading and the example's three areas fill rows 1 to 3, so the added row is 4.
    // Column 0 takes the code, column 1 the name.
    grid->setValue(4, 0, QStringLiteral("AR04"));
    grid->setValue(4, 1, QStringLiteral("Islands"));
    clickButton(areas, QStringLiteral("cmdSave"));
    clickButton(areas, QStringLiteral("cmdCancel"));
    QCoreApplication::processEvents();

    // The outlet window reads the new area with a refresh, which gives a fresh window.
    main->activateChild(w);
    clickButton(w, QStringLiteral("cmdRefresh"));
    QCoreApplication::processEvents();
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    ASSERT_NE(outlet, w);
    auto* area = child<QComboBox>(outlet, QStringLiteral("cmbArea"));
    // Three example areas and the new one. The new area is last, so its index in the list is 3.
    ASSERT_EQ(area->count(), 4);

    // The picker is modal, so the click below does not return until it closes. What is to be done
    // in it has to be arranged beforehand.
    whenModal<OutletIdPicker>([](OutletIdPicker* picker) { clickButton(picker, QStringLiteral("cmdGen")); });
    clickButton(outlet, QStringLiteral("cmdGetEstCode"));
    auto* id = child<QLineEdit>(outlet, QStringLiteral("txtEstID"));
    auto* name = child<QLineEdit>(outlet, QStringLiteral("txtEstName"));
    EXPECT_EQ(id->text(), QStringLiteral("O-0033"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Island Store"));
    area->setCurrentIndex(3);
    // Qt sends activated() for a choice made by the user and not for setCurrentIndex(), so the
    // signal is sent by hand to run the code that reacts to a pick.
    emit area->activated(3);  // picked from the list
    clickButton(outlet, QStringLiteral("cmdSaveEst"));
    EXPECT_EQ(shell->program.texts(), QStringList{});
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstID = 'O-0033' AND EstName = 'Island Store' AND "
                                                             "EstSICcode = 'AR04' AND EstSICdesc = 'Islands'")),
              1);
    EXPECT_EQ(outlet->windowTitle(), QStringLiteral("Outlet:O-0033"));

    name->setText(QStringLiteral("Island Store and Bakery"));
    clickButton(outlet, QStringLiteral("cmdSaveEst"));
    name->setText(QStringLiteral("Not kept"));
    // The outlet is stored now, so the refresh reads it back into the same window, and the name
    // field found earlier stays in use. "Not kept" gives way to the last saved name.
    clickButton(outlet, QStringLiteral("cmdRefresh"));
    EXPECT_EQ(name->text(), QStringLiteral("Island Store and Bakery"));

    name->setText(QStringLiteral("Asked about"));
    shell->program.answer = QMessageBox::Cancel;
    EXPECT_FALSE(outlet->parentWidget()->close());
    // The texts were not cleared since the test began, so this single entry also shows that the
    // saves and the refresh before it raised no message.
    EXPECT_EQ(shell->program.texts(),
              QStringList{"The Outlet data - 1 has been changed. \nDo you want to save before exit?"});
    EXPECT_EQ(name->text(), QStringLiteral("Asked about"));
}

VAD_BOTH_KINDS(OutletWindowsInTheProgram);
