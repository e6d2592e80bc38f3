// A window of the main area in front keeps the front through a box, also when its control
// with the focus went while the box was up; the control the user works in takes the focus
// back from the first control of its window once it shows again after a moment away, and
// from the button clicked once that button's box has closed.
#include "engine/store/engine_context.h"
#include "shell/user_prompts.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/desktop_focus.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/shared/child_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window whose last control, a field, is where its user types.
class FieldWindow : public ChildWindow {
public:
    explicit FieldWindow(EngineContext& context) : ChildWindow(context, QStringLiteral("frmField")) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QLineEdit* field;
};

// The window shown maximised in the area as the main window shows one: its frame first,
// then the window put in.
QMdiSubWindow* ShowMaximized(QMdiArea& area, QWidget* window) {
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    area.addSubWindow(sub);
    sub->showMaximized();
    return sub;
}

// The program's main window as a test has it: its area holds the windows, and the
// program's state comes back as it was after the test.
struct TestScreen {
    ProgramStateGuard program;
    EngineContext context;
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    TestScreen() { main.setCentralWidget(area); }
};

TEST(FrontFocus, AWindowWhoseFieldWentWhileItsBoxWasUpIsInFrontAgain) {
    TestScreen screen;
    UserPrompts::setBoxHandler(nullptr);
    QMainWindow& main = screen.main;
    QMdiArea* area = screen.area;
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Behind it a window with a control that takes the focus, first in the main window's
    // order of controls, as the Main Menu's buttons are.
    auto* menu = new QWidget;
    auto* controls = new QVBoxLayout(menu);
    controls->addWidget(new QLineEdit(menu));
    area->addSubWindow(menu)->showMaximized();
    auto* window = new FieldWindow(screen.context);
    QMdiSubWindow* sub = ShowMaximized(*area, window);
    main.show();
    DesktopFocus desktop(main);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    area->setActiveSubWindow(sub);
    QTest::mouseClick(window->field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), window->field);

    whenModal<QMessageBox>([window](QMessageBox* box) {
        window->field->hide();
        clickWithMouse(box->button(QMessageBox::Ok));
    });
    UserPrompts::inform(QStringLiteral("Saved."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    EXPECT_EQ(area->currentSubWindow(), sub);
    EXPECT_TRUE(QApplication::focusWidget() && sub->isAncestorOf(QApplication::focusWidget()));
}

// The user's field hidden for a moment, as the main area hides a window while it lays the
// windows out for another shown maximised over it: Qt hands the focus to the window's first
// control, and the field takes it back when it shows again, unless the user has typed into
// that control meanwhile.
TEST(FrontFocus, TheFieldTheUserWorksInTakesTheFocusBackWhenItShowsAgain) {
    for (const bool typedMeanwhile : {false, true}) {
        SCOPED_TRACE(typedMeanwhile ? "typed into the first field meanwhile" : "nothing typed meanwhile");
        TestScreen screen;
        QMainWindow& main = screen.main;
        QMdiArea* area = screen.area;
        auto* window = new FieldWindow(screen.context);
        ShowMaximized(*area, window);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QTest::mouseClick(window->field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), window->field);

        window->field->hide();
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(first && first != window->field && window->isAncestorOf(first));
        if (typedMeanwhile)
            QTest::keyClick(first, Qt::Key_A);
        window->field->show();
        EXPECT_EQ(QApplication::focusWidget(), typedMeanwhile ? first : window->field);
    }
}

// A command button clicked keeps the focus only while its box is up: the field the user
// typed in last takes it back once the box has closed, so that Space does not run the
// command again.
TEST(FrontFocus, TheFieldTakesTheFocusBackFromTheButtonWhoseBoxClosed) {
    TestScreen screen;
    UserPrompts::setBoxHandler(nullptr);
    QMainWindow& main = screen.main;
    QMdiArea* area = screen.area;
    auto* window = new FieldWindow(screen.context);
    auto* button = new QPushButton(QStringLiteral("Delete"), window);
    window->layout()->addWidget(button);
    QStringList asked;
    QObject::connect(button, &QPushButton::clicked, [&asked] {
        asked << QStringLiteral("Delete it?");
        UserPrompts::show({QMessageBox::NoIcon, {}, asked.last(), QMessageBox::Yes | QMessageBox::No});
    });
    ShowMaximized(*area, window);
    main.show();
    DesktopFocus desktop(main);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::mouseClick(window->field, Qt::LeftButton);
    QTest::keyClick(window->field, Qt::Key_A);
    whenModal<QMessageBox>([](QMessageBox* box) { clickWithMouse(box->button(QMessageBox::No)); });
    clickWithMouse(button);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->field);
}

}  // namespace
