// A new user on the example register closes the program, by its close box (a close as the
// window system sends it) or by File > Exit, with windows open and edited. Every window
// holding unsaved changes is asked before any window closes; a Cancel at any question
// keeps every window open as it was, and the next close ends the program. Keys pressed
// with Alt in a field type nothing.
#include "app/start_menu_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

const QString SheetQuestion = QStringLiteral("The worksheet has changes that are not saved. Save them before closing?");
QString OutletQuestion(int slot) {
    return QStringLiteral("The Outlet data - %1 has been changed. \nDo you want to save before exit?").arg(slot);
}

enum class CloseBy { CloseBox, Exit };

class ProgramClose : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DefaultPrinter::setSource([] { return false; });
        showAgain();
    }
    // The main window shown again (after a close the test makes no end of) and active, as
    // the desktop makes it.
    void showAgain() {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override {
        DefaultPrinter::setSource({});
        ExampleProgramTest::TearDown();
    }

    // Text typed where the focus is, key by key.
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // A new outlet window from the toolbar, its name typed when edited.
    OutletWindow* newOutlet(bool edited) {
        clickToolButton(main->toolButton(QStringLiteral("New")));
        auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
        if (outlet && edited) {
            clickWithMouse(child<QLineEdit>(outlet, "txtEstName"));
            type(QStringLiteral("Dirty"));
        }
        return outlet;
    }
    // A blank worksheet from the menus, a word typed into B2.
    WorksheetWindow* editedSheet() {
        main->activateChild(main->startMenu());
        ChooseFromMenuBar(*main, main->menuItem(QStringLiteral("mnuBlankWorksheet")));
        auto* sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
        if (sheet)
            TypeIntoSheet(sheet, QStringLiteral("B2"), QStringLiteral("hello"));
        return sheet;
    }
    OutletSearchWindow* outletSearch() {
        main->activateChild(main->startMenu());
        clickWithMouse(main->startMenu()->button(2));
        return qobject_cast<OutletSearchWindow*>(main->activeChild());
    }

    // The close as the user makes it: the window system's close of the main window, or
    // the File menu's Exit of the menus in front.
    void closeProgram(CloseBy by) {
        if (by == CloseBy::CloseBox) {
            main->windowHandle()->close();
        } else {
            QAction* exit = nullptr;
            for (QAction* top : main->menuBar()->actions())
                if (top->menu())
                    if (auto* item = top->menu()->findChild<QAction*>(QStringLiteral("mnuExit"));
                        item && top->menu()->actions().contains(item))
                        exit = item;
            ChooseFromMenuBar(*main, exit);
        }
        QCoreApplication::processEvents();
    }

    QList<QWidget*> openWindows() const {
        QList<QWidget*> windows;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            windows << sub->widget();
        return windows;
    }
    // Every window as it was, and the one in front shown in the main area.
    void expectAllOpen(const QList<QPointer<QWidget>>& windows) {
        ASSERT_TRUE(main->isVisible());
        for (const QPointer<QWidget>& window : windows) {
            ASSERT_FALSE(window.isNull());
            EXPECT_TRUE(openWindows().contains(window.data())) << window->objectName().toStdString();
            EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        }
        // The main area as painted where the window in front stands shows that window.
        QWidget* front = main->activeChild();
        ASSERT_NE(front, nullptr);
        QWidget* area = main->mdiArea()->viewport();
        const QPoint at = front->mapTo(area, QPoint(0, 0));
        const QRect place = QRect(at, front->size()) & area->rect();
        ASSERT_FALSE(place.isEmpty());
        EXPECT_EQ(area->grab(place).toImage().convertToFormat(QImage::Format_RGB32),
                  front->grab(place.translated(-at)).toImage().convertToFormat(QImage::Format_RGB32));
    }
};

// Each close, by either way: the questions asked, in order, and the program's end.
TEST_P(ProgramClose, AsksEveryEditedWindowThenEnds) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<QStringList()> questions;
    };
    const QList<Case> cases = {
        {"no window", [this] { ASSERT_TRUE(main->mdiArea()->subWindowList().first()->close()); },
         [] { return QStringList(); }},
        {"one clean window", [this] { ASSERT_NE(newOutlet(false), nullptr); }, [] { return QStringList(); }},
        {"one edited outlet", [this] { ASSERT_NE(newOutlet(true), nullptr); },
         [] { return QStringList{OutletQuestion(1)}; }},
        {"an edited sheet and an edited outlet",
         [this] {
             ASSERT_NE(outletSearch(), nullptr);
             ASSERT_NE(editedSheet(), nullptr);
             ASSERT_NE(newOutlet(true), nullptr);
         },
         [] {
             return QStringList{SheetQuestion, OutletQuestion(1)};
         }},
    };
    for (const CloseBy by : {CloseBy::CloseBox, CloseBy::Exit})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (by == CloseBy::Exit ? ", File > Exit" : ", close box"));
            main->showStartMenu();
            c.open();
            if (HasFatalFailure())
                return;
            shell->program.clear();
            shell->program.answer = QMessageBox::No;
            QSignalSpy ends(main, &MainWindow::closing);
            closeProgram(by);
            EXPECT_EQ(shell->program.texts(), c.questions());
            EXPECT_EQ(ends.size(), 1);
            EXPECT_FALSE(main->isVisible());
            EXPECT_TRUE(openWindows().isEmpty());
            EXPECT_FALSE(main->AnyPadsLeft());
            showAgain();
        }
}

// A Cancel at the first, a middle or the last of three questions: no window closes, none
// is asked after it, and the next close asks again and ends the program.
TEST_P(ProgramClose, ACancelAtAnyQuestionKeepsEveryWindow) {
    for (int cancelled : {0, 1, 2}) {
        for (const CloseBy by : {CloseBy::CloseBox, CloseBy::Exit}) {
            SCOPED_TRACE(cancelled);
            main->showStartMenu();
            ASSERT_NE(outletSearch(), nullptr);
            const QPointer<OutletWindow> first = newOutlet(true);
            ASSERT_NE(editedSheet(), nullptr);
            const QPointer<OutletWindow> last = newOutlet(true);
            ASSERT_TRUE(first && last);
            QList<QPointer<QWidget>> before;
            for (QWidget* window : openWindows())
                before << window;
            const QStringList questions{OutletQuestion(1), SheetQuestion, OutletQuestion(2)};

            shell->program.clear();
            shell->program.answers = QList<QMessageBox::StandardButton>(cancelled, QMessageBox::No);
            shell->program.answers << QMessageBox::Cancel;
            QSignalSpy ends(main, &MainWindow::closing);
            closeProgram(by);
            EXPECT_EQ(shell->program.texts(), questions.mid(0, cancelled + 1));
            EXPECT_EQ(ends.size(), 0);
            expectAllOpen(before);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(first && last);
            EXPECT_TRUE(first->hasUnsavedChanges());
            EXPECT_TRUE(last->hasUnsavedChanges());

            // The next close asks each again, and ends the program. (The window whose
            // question was cancelled is in front: the worksheet's menus have no program Exit.)
            shell->program.clear();
            shell->program.answer = QMessageBox::No;
            closeProgram(CloseBy::CloseBox);
            EXPECT_EQ(shell->program.texts(), questions);
            EXPECT_EQ(ends.size(), 1);
            EXPECT_TRUE(openWindows().isEmpty());
            showAgain();
        }
    }
}

// During a wait (the outlet list read again, behind a hold), a close asks the edited
// window, then stops the wait, and the program ends.
TEST_P(ProgramClose, DuringAWaitAsksTheEditedWindowThenStopsTheWait) {
    for (const CloseBy by : {CloseBy::CloseBox, CloseBy::Exit}) {
        SCOPED_TRACE(by == CloseBy::Exit ? "File > Exit" : "close box");
        main->showStartMenu();
        ASSERT_NE(newOutlet(true), nullptr);
        OutletSearchWindow* search = outletSearch();
        ASSERT_NE(search, nullptr);
        QSignalSpy ends(main, &MainWindow::closing);
        // The program's end stops what runs (program_run.cpp).
        const QObject thisRun;
        QObject::connect(main, &MainWindow::closing, &thisRun, [this] { host->programCloses(); });
        shell->program.clear();
        shell->program.answer = QMessageBox::No;
        bool closedDuringWait = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!ShowingProgressWindow() || closedDuringWait)
                return;
            closedDuringWait = true;
            // The Exit of the menus in front: the outlet search's own.
            closeProgram(by);
        });
        watch.start(20);
        holdReads(QStringLiteral("tblEst"));
        clickButton(search, QStringLiteral("cmdRefresh"));
        releaseReads(QStringLiteral("tblEst"));
        watch.stop();
        EXPECT_TRUE(closedDuringWait);
        EXPECT_EQ(shell->program.texts(), QStringList{OutletQuestion(1)});
        EXPECT_EQ(ends.size(), 1);
        EXPECT_FALSE(main->isVisible());
        QCoreApplication::processEvents();
        // Only the window that was busy is left, for the program's end.
        EXPECT_EQ(openWindows(), QList<QWidget*>{search});
        search->parentWidget()->close();
        QCoreApplication::processEvents();
        host = std::make_unique<AppHost>(*main);
        EngineContext::global().host = host.get();
        showAgain();
    }
}

// Alt with a letter, in the outlet window's Outlet ID field: nothing typed, nothing
// changed.
TEST_P(ProgramClose, AltWithALetterTypesNothingIntoAField) {
    OutletWindow* outlet = newOutlet(false);
    ASSERT_NE(outlet, nullptr);
    auto* id = child<QLineEdit>(outlet, "txtEstID");
    clickWithMouse(id);
    ASSERT_EQ(QApplication::focusWidget(), id);
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_W, Qt::Key_T, Qt::Key_Z}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // A menu its letter opened is closed again.
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(id->text(), QString());
    EXPECT_FALSE(outlet->hasUnsavedChanges());
    EXPECT_FALSE(child<QPushButton>(outlet, "cmdSaveEst")->isEnabled());
    // A letter without Alt is typed.
    id->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    EXPECT_EQ(id->text(), QStringLiteral("q"));
}

VAD_BOTH_KINDS(ProgramClose);

}  // namespace
