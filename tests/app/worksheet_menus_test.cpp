#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/app/app_fixture.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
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

// File > New with a file open: the main window's title, as it is painted over the
// worksheet, names the file no longer.
TEST_F(WorksheetInMainWindow, NewGivesTheMainTitleTheBlankBooksName) {
    QTemporaryDir dir;
    const QString path = dir.filePath("prices.vws");
    SheetBook stored;
    stored.setEntry(1, 1, "stored");
    QString error;
    ASSERT_TRUE(SaveSheetBook(stored, path, SheetFileFormat::Native, &error)) << error.toStdString();

    MainWindow& main = shell.startWithAllWindows();
    ChooseFromMenuBar(main, main.menuItem("mnuBlankWorksheet"));
    auto* sheet = qobject_cast<WorksheetWindow*>(main.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(sheet, nullptr);
    const QString blank = main.windowTitle();
    shell.program.fileAnswers = {FileDialogs::Choice{path, 0}};
    ChooseFromMenuBar(main, sheet->menuItem("mnufileopen"));
    ASSERT_EQ(sheet->book().text(1, 1), "stored");
    EXPECT_TRUE(main.windowTitle().contains(path)) << main.windowTitle().toStdString();

    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    sheet->ss()->view()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), sheet->ss()->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(sheet->book().value(1, 1).isNull());
    EXPECT_EQ(main.windowTitle(), blank);
    EXPECT_FALSE(main.windowTitle().contains(path));
    EXPECT_EQ(sheet->windowTitle(), "Edit Reveiw Item Weights");
}

// Minimised, the worksheet is in front of nothing: the main window's own menus show, and
// their items are reached; restored, its own come back.
TEST_F(WorksheetInMainWindow, MinimisedItLeavesTheMenuBarToTheMainWindow) {
    MainWindow& main = shell.startWithAllWindows();
    const QStringList own = shownMenus(main);
    main.mdiArea()->subWindowList().first()->close();
    ChooseFromMenuBar(main, main.menuItem("mnuBlankWorksheet"));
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
