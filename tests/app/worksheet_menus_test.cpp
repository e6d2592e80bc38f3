#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/app/app_fixture.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

QStringList shownMenus(MainWindow& main) {
    QStringList out;
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible())
            out << a->text();
    return out;
}

class WorksheetInMainWindow : public AppTest {
protected:
    void SetUp() override {
        DefaultPrinter::setSource([] { return false; });
    }
    void TearDown() override { DefaultPrinter::setSource({}); }
};

TEST_F(WorksheetInMainWindow, ItsMenusReplaceTheMainMenusWhileItIsInFront) {
    MainWindow& main = shell.startWithAllWindows();
    const QStringList own = shownMenus(main);
    main.menuItem("mnuBlankWorksheet")->trigger();
    auto* sheet = qobject_cast<WorksheetWindow*>(main.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(main.mdiArea()->activeSubWindow()->isMaximized());
    EXPECT_EQ(shownMenus(main), QStringList({"&File", "&Edit", "&Insert", "F&ormat", "&Tools", "&Help"}));
    // The main window still finds its own items by name.
    EXPECT_EQ(main.menuItem("mnuAbout")->text(), "About VAD Program...");

    // Shortcuts reach the worksheet's commands, not the main window's ones of the same keys.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    sheet->book().setEntry(1, 1, "typed");
    sheet->book().setChanged(false);
    sheet->ss()->view()->setFocus();
    QTest::keyClick(sheet->ss()->view(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(sheet->book().value(1, 1).isNull());
    EXPECT_TRUE(shell.program.boxes.isEmpty());

    // The start menu in front brings the main menus back; the worksheet in front, its own.
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
    EXPECT_EQ(shownMenus(main), own);
    main.menuItem("mnuBlankWorksheet")->trigger();
    EXPECT_EQ(shownMenus(main).first(), "&File");
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    // Its Exit closes the worksheet window alone.
    sheet->menuItem("mnuFileExit")->trigger();
    QTest::qWait(0);
    EXPECT_EQ(shownMenus(main), own);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(main.isVisible());
}

// Minimised, the worksheet is in front of nothing: the main window's own menus show, and
// their items are reached; restored, its own come back.
TEST_F(WorksheetInMainWindow, MinimisedItLeavesTheMenuBarToTheMainWindow) {
    MainWindow& main = shell.startWithAllWindows();
    const QStringList own = shownMenus(main);
    main.mdiArea()->subWindowList().first()->close();
    main.menuItem("mnuBlankWorksheet")->trigger();
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    ASSERT_NE(qobject_cast<WorksheetWindow*>(sub->widget()), nullptr);
    ASSERT_EQ(shownMenus(main).first(), "&File");
    sub->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMenus(main), own);
    ChooseFromMenuBar(main, main.menuItem("mnuOptionsToolbar"));
    EXPECT_FALSE(main.toolbar()->isVisible());
    EXPECT_EQ(shownMenus(main), own);
    sub->showMaximized();
    main.mdiArea()->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMenus(main).first(), "&File");
}

}  // namespace
