/*
 * Checks the price windows as children of the main window: price input for an outlet, the removal
 * of imputed prices and the price history editor. A test opens its window with a command or menu
 * item, takes the active child, and works on it with mouse and keys where input matters. Results
 * are read from the window, from the messages and print jobs recorded in shell->program, and from
 * the database. Tests that need a variety or a code look it up in the loaded data first and stop
 * if there is none.
 */
#include "app/app_host.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/prices/imputed_price_removal_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class PriceWindowsInTheProgram : public ExampleProgramTest {};

TEST_P(PriceWindowsInTheProgram, TheOutletsPricesOpenInTheMainAreaAndAskBeforeTheProgramCloses) {
    // The first argument is the outlet's serial number, 1 for O-0001; the other three are left
    // empty.
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    auto* window = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "frmPrice");
    // A sub-window as parent shows that the window is hosted in the main area and does not float
    // on its own.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    EXPECT_EQ(child<QLineEdit>(window, "txtEstSN")->text(), "1");
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), "Outlet ID: O-0001");

    FlexGrid& g = *child<FlexGrid>(window, "fgPrice");
    int variety = FirstVarietyRow(g);
    ASSERT_LT(variety, g.rows());
    TypeIntoCell(g, variety, PriceInputCol::LastMonth, QStringLiteral("5"));
    // Without an unsaved price there would be nothing to ask about, so this is asserted before the
    // close is tried.
    ASSERT_TRUE(window->hasUnsavedPrices());

    shell->program.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(shell->program.saw("Pice data has been changed."));
    EXPECT_TRUE(window->isVisible());
}

// The toolbar's Save while the cell being typed into holds -1: the Save ends the edit, the price is refused, the cell goes back, and nothing is saved, the
// price typed before included; the window never says its prices were saved.
TEST_P(PriceWindowsInTheProgram, ASaveThatEndsAnEditOfAPriceBelowZeroSavesNothingAndSaysWhy) {
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    auto* window = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(window, nullptr);
    FlexGrid& g = *child<FlexGrid>(window, "fgPrice");
    QList<int> varieties;
    // Row 0 is the heading. A row is taken as a variety when its code cell carries a picture.
    for (int r = 1; r < g.rows(); ++r)
        if (!g.cellPicture(r, PriceInputCol::Code).isNull())
            varieties << r;
    // Two are needed: one takes a valid price that stays unsaved, the other the price that is
    // refused.
    ASSERT_GE(varieties.size(), 2);
    // The fixed order makes two readings comparable line by line, so an equal list shows that
    // neither the 5 nor the -1 reached the table.
    const QString prices = QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag FROM tblPrice WHERE EstSN = 1 "
                                          "ORDER BY [Code], [Date]");
    const QStringList before = rowTexts(prices);
    // Read before the cell is opened, as this is the value it must show again after the refusal.
    const QVariant held = g.value(varieties[1], PriceInputCol::LastMonth);
    TypeIntoCell(g, varieties[0], PriceInputCol::LastMonth, QStringLiteral("5"));
    ClickCell(g, varieties[1], PriceInputCol::LastMonth);
    QLineEdit* editor = g.cellEditor();
    ASSERT_NE(editor, nullptr);
    // Selects what the editor holds, so that -1 replaces it and is not added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("-1"));
    shell->program.clear();
    // The editor is still open at this point, which is the case under test: the click has to end
    // the edit before saving can start.
    clickToolButton(main->toolButton(QStringLiteral("Save")));
    QCoreApplication::processEvents();
    // Exactly one message is allowed, so the refusal may not be followed by a second one about the
    // save.
    ASSERT_EQ(shell->program.texts().size(), 1) << shell->program.texts().join('|').toStdString();
    EXPECT_TRUE(shell->program.texts().first().contains(QStringLiteral(" is -1, and a price is never below 0. The cell "
                                                                       "goes back to what it held. Nothing has been "
                                                                       "saved.")))
        << shell->program.texts().first().toStdString();
    EXPECT_EQ(rowTexts(prices), before);
    EXPECT_EQ(main->activeChild(), window);
    EXPECT_EQ(g.value(varieties[1], PriceInputCol::LastMonth), held);
    EXPECT_NE(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Price data have been saved."));
    // The 5 typed into the first variety is still waiting: the refused save neither stored it nor
    // dropped it.
    EXPECT_TRUE(window->hasUnsavedPrices());
}

TEST_P(PriceWindowsInTheProgram, TheEditItemsOverThePriceWindowOpenItsOutlets) {
    Commands::run(CommandId::LoadPrice, {2, {}, {}, {}});
    auto* window = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(window, nullptr);
    // Taken from the window because the recorded command is expected to carry the same name.
    const QString name = child<QLineEdit>(window, "txtEstName")->text();

    QStringList products;
    recordCommand(CommandId::LoadProduct, products);
    Commands::run(CommandId::EditProductFromGrid);
    // The record joins the arguments with "|": serial number 2, the name, the ID O-0002 and an
    // empty fourth, hence the bar at the end.
    EXPECT_EQ(products, QStringList({"2|" + name + "|O-0002|"}));

    // The window in front closes first and a new one opens (it may take the old one's
    // address, so the old one is told by a guarded pointer).
    const QPointer<PriceInputWindow> old(window);
    Commands::run(CommandId::EditPriceFromGrid);
    auto* again = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(again, nullptr);
    // The old window passes if it has been destroyed, or if it still exists but is hidden and is
    // not the new one.
    EXPECT_TRUE(old.isNull() || (old != again && !old->isVisible()));
    EXPECT_EQ(child<QLineEdit>(again, "txtEstSN")->text(), "2");
    EXPECT_EQ(child<QGroupBox>(again, "Frame3")->title(), "Outlet ID: O-0002");
}

TEST_P(PriceWindowsInTheProgram, RemoveImputedPriceOpensOneWindowInTheMainArea) {
    main->menuItem(QStringLiteral("mnuRemImputed"))->trigger();
    auto* window = qobject_cast<ImputedPriceRemovalWindow*>(main->activeChild());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "frmRemImputed");
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    // The expected number is counted in the table itself, so the caption check does not depend on
    // how many imputed prices the example holds.
    const int imputed = count(QStringLiteral("tblPrice"), QStringLiteral("Value1_Flag = 'Imputed'"));
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(),
              QStringLiteral("Total number of imputed price in the database is: %1").arg(imputed));
    const int windows = int(main->mdiArea()->subWindowList().size());
    // Puts a price window in front, so that the second trigger has to bring the removal window
    // back. If it opened another one, the count would grow by two instead of one.
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    main->menuItem(QStringLiteral("mnuRemImputed"))->trigger();
    EXPECT_EQ(main->activeChild(), window);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), windows + 1);  // the price window only
    EXPECT_TRUE(shell->program.boxes.isEmpty());
}

// The price history editor's "Print" prints its grid at once, without the print dialog,
// an inch (1440 twips) from every edge of the page.
TEST_P(PriceWindowsInTheProgram, ThePriceHistoryPrintsItsGridWithoutADialog) {
    // Finds the lowest code that has prices in outlet 1 and is not a product there. MIN over no
    // rows gives null, which becomes an empty string and stops the test at the next check.
    const QString code =
        scalar(QStringLiteral(
                   "SELECT MIN(p.[Code]) FROM tblPrice p JOIN tblProd d ON d.EstSN = p.EstSN AND d.[Code] = p.[Code] "
                   "WHERE p.EstSN = 1 AND d.IsProd = ?"),
               {false})
            .toString();
    ASSERT_FALSE(code.isEmpty());
    Commands::run(CommandId::LoadEditPrice, {1, code});
    auto* window = qobject_cast<PriceHistoryWindow*>(main->activeChild());
    ASSERT_NE(window, nullptr) << shell->program.texts().join("|").toStdString();
    EXPECT_EQ(window->objectName(), "frmEditPrice");
    QTest::mouseClick(child<QPushButton>(window, "cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(shell->program.printed.size(), 1);
    const PrintJob& job = shell->program.printed[0];
    EXPECT_EQ(job.layout.documentName, "Edit Price");
    EXPECT_FALSE(job.layout.showDialog);
    EXPECT_EQ(job.layout.sideMargin, 1440);
    EXPECT_EQ(job.layout.verticalMargin, 1440);
    // Comparing addresses shows that the job prints the window's own grid and not another one with
    // the same contents.
    EXPECT_EQ(job.grid, &window->grid());
    EXPECT_TRUE(shell->program.boxes.isEmpty());
}

VAD_BOTH_KINDS(PriceWindowsInTheProgram);

}  // namespace
