// A window of the main area in front keeps the front through a box, also when its control
// with the focus went while the box was up.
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

TEST(FrontFocus, AWindowWhoseFieldWentWhileItsBoxWasUpIsInFrontAgain) {
    ProgramStateGuard program;
    UserPrompts::setBoxHandler(nullptr);
    EngineContext context;
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    main.setCentralWidget(area);
    // Behind it a window with a control that takes the focus, first in the main window's
    // order of controls, as the Main Menu's buttons are.
    auto* menu = new QWidget;
    auto* controls = new QVBoxLayout(menu);
    controls->addWidget(new QLineEdit(menu));
    area->addSubWindow(menu)->showMaximized();
    // Its frame first, then the window put in, as the main window shows a window.
    auto* sub = new QMdiSubWindow;
    auto* window = new FieldWindow(context);
    sub->setWidget(window);
    area->addSubWindow(sub);
    sub->showMaximized();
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

}  // namespace
