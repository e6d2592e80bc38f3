/*
 * Checks that toolbar and menu commands reach the right product window or open the right chooser.
 * The tests build the main window themselves, so the order of the setup matters: the example data
 * is loaded and the global context set before MainWindow is constructed from it, and the windows
 * are provided before a command is run. Both tests close the child windows at the end, while the
 * main window and the program state guard still exist.
 */
#include "app/command_table.h"
#include "app/main_window.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/products/classification_window.h"
#include "ui/products/industry_window.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

class ProductCommands : public DbTest {};

TEST_P(ProductCommands, TheToolbarAddsToTheProductWindowInFrontOnly) {
    loadExample();
    ProgramStateGuard program;
    program.settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
    program.answer = QMessageBox::No;
    EngineContext::global() = ctx;
    MainWindow main(EngineContext::global());
    CommandTable::provideWindows(EngineContext::global(), main);
    for (int estSN : {1, 2})
        Commands::run(CommandId::LoadProduct, {estSN, QStringLiteral("Name"), QStringLiteral("ID"), {}});
    // Qt lists sub-windows in order of creation by default, so index 0 is outlet 1 and index 1 is
    // outlet 2.
    const QList<QMdiSubWindow*> windows = main.mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    auto* first = qobject_cast<ProductWindow*>(windows[0]->widget());
    auto* second = qobject_cast<ProductWindow*>(windows[1]->widget());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().value(0).toStdString();
    const int firstRows = child<FlexGrid>(first, "fgProd")->rows();
    const int secondRows = child<FlexGrid>(second, "fgProd")->rows();
    // Activated explicitly, since the row has to go to the window in front, whatever the order of
    // opening.
    main.mdiArea()->setActiveSubWindow(windows[1]);
    main.tbMain_ButtonClick(QStringLiteral("AddProd"));
    EXPECT_EQ(child<FlexGrid>(second, "fgProd")->rows(), secondRows + 1);
    EXPECT_EQ(child<FlexGrid>(first, "fgProd")->rows(), firstRows);

    // trigger() does nothing on a disabled action, so the item is enabled first.
    main.menuItem(QStringLiteral("mnuCodingSystem"))->setEnabled(true);
    main.menuItem(QStringLiteral("mnuCodingSystem"))->trigger();
    auto* picker = ChildWindow::openInstance<ClassificationWindow>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::Review);
    main.menuItem(QStringLiteral("mnuIndustryCodes"))->trigger();
    auto* industries = ChildWindow::openInstance<IndustryWindow>();
    ASSERT_NE(industries, nullptr);
    // The main area activates frames, not their contents, so the frame that holds the industry
    // window is looked up first.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub->widget() == industries)
            main.mdiArea()->setActiveSubWindow(sub);
    // With another window in front the product commands do nothing.
    main.tbMain_ButtonClick(QStringLiteral("AddProd"));
    // Still the one row from the first click; a command sent to a product window behind would make
    // it two.
    EXPECT_EQ(child<FlexGrid>(second, "fgProd")->rows(), secondRows + 1);
    // The second window has an unsaved row. The No set at the start answers a question about it,
    // so the close is not held up.
    main.mdiArea()->closeAllSubWindows();
}

// The menu's variety list has no parent code: its "..." ends the chooser and lists the
// classification to pick a parent code in.
TEST_P(ProductCommands, TheVarietyListsParentButtonListsTheClassification) {
    loadExample();
    ProgramStateGuard program;
    EngineContext::global() = ctx;
    MainWindow main(EngineContext::global());
    CommandTable::provideWindows(EngineContext::global(), main);
    // Stays false if the chooser never opens, so the check below fails in that case too.
    bool offered = false;
    // Arranged before the menu item is triggered, because the modal chooser holds up trigger()
    // until it ends. The visibility is read before the click, which closes the chooser.
    whenModal<VarietyPicker>([&offered](VarietyPicker* chooser) {
        auto* parentButton = child<QPushButton>(chooser, "cmdSelect");
        offered = parentButton->isVisible();
        QTest::mouseClick(parentButton, Qt::LeftButton);
    });
    main.menuItem(QStringLiteral("mnuVarietyList"))->setEnabled(true);
    main.menuItem(QStringLiteral("mnuVarietyList"))->trigger();
    EXPECT_TRUE(offered);
    auto* picker = ChildWindow::openInstance<ClassificationWindow>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::VarietyParent);
    // The heading counts as a row, so more than 1 means that at least one class is listed.
    EXPECT_GT(child<FlexGrid>(picker, "vsfg")->rows(), 1);
    main.mdiArea()->closeAllSubWindows();
}

VAD_BOTH_KINDS(ProductCommands);
