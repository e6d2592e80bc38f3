/*
 * Prepares the real program for tests about which window is in front, and checks the answer by
 * focus and by painted pixels. SetUp puts the real message boxes and file dialogs in place, so a
 * test has to answer each one it raises. inFront turns the event loop, checks the focus and then
 * leaves the comparison of pixels to shownInFront, which can also be used alone while a box holds
 * the focus. OverTheMainWindow works apart from the fixture, through an application-wide event
 * filter and a timer.
 */
#include "tests/app/front_check.h"

#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QTest>

void FrontTest::SetUp() {
    ExampleProgramTest::SetUp();
    // A skip or fatal failure in the base returns only from the base's SetUp, so it is checked
    // again before main is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    DefaultPrinter::setSource([] { return false; });
    desktop = std::make_unique<DesktopFocus>(*main);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The boxes and file dialogs themselves, as the user meets them.
    UserPrompts::setBoxHandler(nullptr);
    UserPrompts::setInputHandler(nullptr);
    FileDialogs::setHandler(nullptr);
}

void FrontTest::TearDown() {
    // An edited worksheet asks before it closes, and the test's own ModalWatch is gone by now, so
    // nothing would answer the box.
    if (auto* sheet = ChildWindow::openInstance<WorksheetWindow>())
        sheet->book().setChanged(false);
    DefaultPrinter::setSource({});
    desktop.reset();
    ExampleProgramTest::TearDown();
}

void FrontTest::settle() {
    // Handling one event can queue another, hence several passes; they don't wait for a timer that
    // is not yet due.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

::testing::AssertionResult FrontTest::inFront(QWidget* window) const {
    settle();
    // shownInFront fails here too, and its message names the window that is in front instead.
    if (main->activeChild() != window)
        return shownInFront(window);
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->parentWidget()->isAncestorOf(focus))
        return ::testing::AssertionFailure()
               << "focus: "
               << (focus ? focus->objectName().toStdString() + " in " + focus->window()->objectName().toStdString()
                         : "none")
               << ", active window "
               << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
               << ", handed back " << desktop->handedBack;
    return shownInFront(window);
}

::testing::AssertionResult FrontTest::shownInFront(QWidget* window) const {
    if (main->activeChild() != window)
        return ::testing::AssertionFailure()
               << "in front: " << (main->activeChild() ? main->activeChild()->objectName().toStdString() : "none");
    // The main area as painted where the window is shows the window as it paints itself
    // there, no other window over it.
    QWidget* area = main->mdiArea()->viewport();
    const QPoint at = window->mapTo(area, QPoint(0, 0));
    // Only the part inside the area can be compared: a 400 by 300 window at (-10, 20) in an 800 by
    // 600 area gives place (0, 20, 390 by 300), which is (10, 0) in the window's own coordinates.
    const QRect place = QRect(at, window->size()) & area->rect();
    if (place.isEmpty() || area->grab(place).toImage().convertToFormat(QImage::Format_RGB32) !=
                               window->grab(place.translated(-at)).toImage().convertToFormat(QImage::Format_RGB32))
        return ::testing::AssertionFailure() << "the main area shows another window over it";
    return ::testing::AssertionSuccess();
}

OverTheMainWindow::OverTheMainWindow() {
    qApp->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [] {
        // A modal dialog's exec runs its own event loop, where this timer still fires, so the
        // dialog is closed although the test's code is blocked in it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QTest::keyClick(modal, Qt::Key_Escape);
            if (QApplication::activeModalWidget() == modal)
                modal->close();  // a modal window that Escape does not close
        }
    });
    timer_.start(20);
}

OverTheMainWindow::~OverTheMainWindow() { qApp->removeEventFilter(this); }

bool OverTheMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // The type test leaves out menus and tooltips, which are windows of other types.
        if (widget->isWindow() && (type == Qt::Dialog || type == Qt::Window))
            shown << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                     : widget->objectName());
    }
    return QObject::eventFilter(watched, event);
}
