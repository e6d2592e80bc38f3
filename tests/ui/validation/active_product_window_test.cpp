/*
 * Drives the list of priced products and their varieties with real mouse clicks, from opening it
 * by its menu command to the year chooser and the price comparison it leads to. The fixture fills
 * a small register, and windows are found again through the recording frame, in the order they
 * opened. A chooser is modal and holds up the call that opens it, so its answer is armed with
 * whenModal beforehand. Message boxes gather in program, where the tests compare their texts.
 */
#include "platform/ui/flex_grid.h"
#include "platform/ui/win_color.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/window_sizes.h"
#include "tests/ui/validation/comparison_screen_fixture.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/price_comparison_window.h"
#include "ui/validation/year_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class ActiveProductWindowTest : public ComparisonScreen {
protected:
    void SetUp() override {
        ComparisonScreen::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // rows below would go into a database that was never prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        addOutlet(1, "O-1", 5);
        addProd(1, "P_01", true);
        addProd(1, "P_01a", false);
        addProd(1, "P_01b", false);
        addProd(1, "P_02", true);  // no price: not listed
        // All quotations lie in 2002. The chooser tests rely on this: 2002 opens a comparison,
        // 2005 finds nothing.
        addPrice(1, "P_01", QDate(2002, 6, 1), 0.0);
        addPrice(1, "P_01a", QDate(2002, 6, 1), 3.0);
        addPrice(1, "P_01b", QDate(2002, 6, 1), 4.0);
    }
    // As the menu's "Cross Outlet Price Comparison" opens it.
    ActiveProductWindow* openList() {
        Commands::run(CommandId::CrossOutletPriceCheck);
        // Gives null when no window opened, and the first one opened even if the command has run
        // more than once.
        return shown<ActiveProductWindow>().value(0);
    }
    static FlexGrid* grid(ActiveProductWindow* w) { return child<FlexGrid>(w, "vsfg"); }
    static void click(ActiveProductWindow* w, int row, int col) {
        FlexGrid* g = grid(w);
        // The centre of the cell keeps clear of the fold mark at its left edge, so this selects a
        // product row without folding it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
    }
    // The button shown: one taken away waits to be deleted, hidden.
    static QToolButton* cellButton(ActiveProductWindow* w) {
        for (QToolButton* b : grid(w)->findChildren<QToolButton*>("cellButton"))
            if (b->isVisible())
                return b;
        return nullptr;
    }
};

TEST_P(ActiveProductWindowTest, ThePricedProductsWithTheirVarietiesBeneath) {
    ActiveProductWindow* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmActiveProd");
    EXPECT_EQ(w->windowTitle(), "Active Product and Variety Treeview");
    FlexGrid* g = grid(w);
    // The heading row, P_01 and its two varieties make four; P_02 would be a fifth.
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->text(0, ActiveProductCol::Code), "Product/Variety Code");
    EXPECT_EQ(g->text(0, ActiveProductCol::Desc), "Description");
    EXPECT_EQ(g->text(1, ActiveProductCol::Code), "P_01");
    EXPECT_EQ(g->text(2, ActiveProductCol::Code), "P_01a");
    EXPECT_EQ(g->text(3, ActiveProductCol::Desc), "Desc P_01b");
    EXPECT_TRUE(g->isColumnHidden(2));
    // The varieties hang one level below their product, as in the product window.
    EXPECT_TRUE(g->isSubtotal(1));
    EXPECT_EQ(g->rowOutlineLevel(2), g->rowOutlineLevel(1) + 1);
    EXPECT_EQ(g->rowOutlineLevel(3), g->rowOutlineLevel(1) + 1);
    // Rows 1 and 3 are shaded, while row 2 between them has no colour of its own, which reads back
    // as an invalid colour.
    EXPECT_EQ(g->cellBackColor(1, ActiveProductCol::Desc), WinColor(0xF0F0F0));
    EXPECT_EQ(g->cellBackColor(3, ActiveProductCol::Code), WinColor(0xF0F0F0));
    EXPECT_FALSE(g->cellBackColor(2, ActiveProductCol::Code).isValid());
    // The whole list is compared, so a status message too many or out of order fails as well.
    EXPECT_EQ(screens.statuses, (QStringList{"Preparing data, please wait ...", "Ready..."}));
    // Dragged smaller or larger while not maximised, it springs back to the standard size.
    const QSize standard(kStandardWidth, kStandardHeight);
    EXPECT_EQ(sizesAfterDragging(w), (QList<QSize>{standard, standard}));
}

// A click on the fold mark at the left of a product's code folds its varieties away
// and a second one shows them again; the product row itself shows no button meanwhile.
TEST_P(ActiveProductWindowTest, AProductFoldsOverItsVarietiesByItsMark) {
    ActiveProductWindow* w = openList();
    FlexGrid* g = grid(w);
    // Resized before cellRect is read, so that the point worked out below belongs to the layout
    // the clicks will meet.
    g->resize(500, 300);
    const QRect cell = g->cellRect(1, ActiveProductCol::Code);
    // Seven pixels in from the cell's left edge falls on the fold mark. The same point serves both
    // clicks, because hiding the rows beneath does not move row 1.
    const QPoint mark(cell.left() + 7, cell.center().y());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_TRUE(g->isRowCollapsed(1));
    EXPECT_TRUE(g->isRowHidden(2));
    EXPECT_TRUE(g->isRowHidden(3));
    EXPECT_FALSE(g->isRowHidden(1));
    EXPECT_EQ(cellButton(w), nullptr);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_FALSE(g->isRowHidden(2));
    EXPECT_FALSE(g->isRowHidden(3));
    // Unfolded, a variety's button is there as before.
    click(w, 3, ActiveProductCol::Desc);
    EXPECT_NE(cellButton(w), nullptr);
}

// A product row shows no button; a variety row shows it, and it opens the year chooser
// for that variety; Cancel there opens nothing.
TEST_P(ActiveProductWindowTest, TheButtonOfAVarietyOpensTheYearChooser) {
    ActiveProductWindow* w = openList();
    click(w, 1, ActiveProductCol::Code);
    EXPECT_EQ(cellButton(w), nullptr);
    click(w, 2, ActiveProductCol::Desc);
    ASSERT_NE(cellButton(w), nullptr);
    // Going back from a variety to its product must take the button away again, not merely leave
    // it unshown at first.
    click(w, 1, ActiveProductCol::Desc);
    EXPECT_EQ(cellButton(w), nullptr);
    click(w, 3, ActiveProductCol::Code);
    ASSERT_NE(cellButton(w), nullptr);
    QStringList years;
    QString code, desc, shownYear;
    // Everything is copied out while the chooser is open, since the checks run after it has
    // closed.
    whenModal<YearPicker>([&](YearPicker* picker) {
        auto* box = child<QComboBox>(picker, "cmbYear");
        for (int i = 0; i < box->count(); ++i)
            years << box->itemText(i);
        shownYear = box->currentText();
        code = child<QLabel>(picker, "lblCode")->text();
        desc = child<QLabel>(picker, "lblDesc")->text();
        QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(cellButton(w), Qt::LeftButton);
    // 2002 to 2032 inclusive is 31 years. If the chooser never opened, the list is empty and this
    // stops the test before first() and last() are called on it.
    ASSERT_EQ(years.size(), 31);
    EXPECT_EQ(years.first(), "2002");
    EXPECT_EQ(years.last(), "2032");
    EXPECT_EQ(shownYear, "2002");
    // Row 2 was clicked earlier and row 3 last, so the button must follow the current row.
    EXPECT_EQ(code, "P_01b");
    EXPECT_EQ(desc, "Desc P_01b");
    EXPECT_TRUE(shown<PriceComparisonWindow>().isEmpty());
}

// Closing the chooser by its frame counts as Cancel; a typed year that is no year is
// refused there.
TEST_P(ActiveProductWindowTest, TheYearChooserRefusesATextAndItsFrameCancels) {
    bool refusedStaysOpen = false;
    whenModal<YearPicker>([&](YearPicker* picker) {
        child<QComboBox>(picker, "cmbYear")->setEditText("20o2");
        QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
        // Read between the refused OK and the close, as afterwards the chooser is hidden in either
        // case.
        refusedStaysOpen = picker->isVisible();
        picker->close();
    });
    EXPECT_FALSE(YearPicker::pickYear("P_01a", "Desc P_01a"));
    EXPECT_TRUE(refusedStaysOpen);
    // Exactly one text: the refusal. Closing by the frame adds none.
    EXPECT_EQ(program.texts(), QStringList{"\"20o2\" is not a calendar year. Please choose a year from the list or "
                                           "type one such as 2002."});
    whenModal<YearPicker>([](YearPicker* picker) {
        // Blanks around a typed year are accepted, so " 2003 " gives 2003.
        child<QComboBox>(picker, "cmbYear")->setEditText(" 2003 ");
        QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
    });
    EXPECT_EQ(YearPicker::pickYear("P_01a", "Desc P_01a"), 2003);
}

// A year without prices says so and asks again; a year with prices opens the comparison.
TEST_P(ActiveProductWindowTest, AYearWithoutPricesAsksAgain) {
    int asked = 0;
    // A named std::function, because the answer has to pass itself on for the second chooser.
    std::function<void(YearPicker*)> answer = [&](YearPicker* picker) {
        ++asked;
        child<QComboBox>(picker, "cmbYear")->setEditText(asked == 1 ? "2005" : "2002");
        // Armed before OK is clicked, so the answer is already waiting when 2005 brings up another
        // chooser. The second time asked is 2, the year is 2002 and nothing more is armed.
        if (asked == 1)
            whenModal<YearPicker>(answer);
        QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
    };
    whenModal<YearPicker>(answer);
    PriceComparisonWindow* w = PriceComparisonWindow::LoadPriceComparison(ctx, frame, "P_01a", "Desc P_01a");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(program.texts(), QStringList{"No price quotations for any outlet for 2005! "});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLabel>(w, "lblYear")->text(), "2002");
}

TEST_P(ActiveProductWindowTest, SearchAndListAllOpenFurtherWindows) {
    ActiveProductWindow* first = openList();
    auto* box = child<QLineEdit>(first, "txtSearch");
    auto* search = child<QPushButton>(first, "cmdSearch");
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_EQ(program.texts(), QStringList{"Please key in the search text"});
    EXPECT_EQ(shown<ActiveProductWindow>().size(), 1);

    // Drops the box of the empty search, so the count below covers the next search alone.
    program.clear();
    box->setText("no such words");
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("No price quotation has been found in the database. "));
    EXPECT_TRUE(program.saw("cmdSearch_Click, frmActiveProd"));
    EXPECT_EQ(shown<ActiveProductWindow>().size(), 1);
    EXPECT_EQ(grid(first)->rows(), 4);

    // Upper case on purpose: the search ignores case. Only P_01a contains the text, which leaves
    // the heading and one row.
    box->setText("01A");
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_EQ(shown<ActiveProductWindow>().size(), 2);
    ActiveProductWindow* found = shown<ActiveProductWindow>()[1];
    EXPECT_EQ(grid(found)->rows(), 2);
    EXPECT_EQ(child<QLineEdit>(found, "txtSearch")->text(), "01A");
    // A search opens its result in a new window and leaves the list it started from untouched.
    EXPECT_EQ(grid(first)->rows(), 4);

    QTest::mouseClick(child<QPushButton>(found, "cmdListAll"), Qt::LeftButton);
    ASSERT_EQ(shown<ActiveProductWindow>().size(), 3);
    EXPECT_EQ(grid(shown<ActiveProductWindow>()[2])->rows(), 4);
    QTest::mouseClick(child<QPushButton>(found, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(found->isVisible());
}

// Runs each TEST_P above once for either kind of database.
VAD_BOTH_KINDS(ActiveProductWindowTest);

}  // namespace
