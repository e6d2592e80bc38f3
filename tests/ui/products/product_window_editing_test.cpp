#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/shared/grid_menus.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

const QString A = QStringLiteral("11.01.11.1_02");
const QString B = QStringLiteral("11.01.11.2_02");
const QString Q = QStringLiteral("11.01.11.1_03");

const QString kProductsOver = QStringLiteral("Totol product share should not exceed 100%.");
const QString kVarietiesOver = QStringLiteral("Totol transaction share should not exceed 100%");
const QString kNotANumber = QStringLiteral("Charaters is not allowed in the numeric field");

QAction* menuItem(const ProductWindow* window, const char* name) {
    return GridMenus::item(child<QMenu>(window, "mnuEditProd"), QString::fromLatin1(name));
}

}  // namespace

class ProductEditingTest : public ProductScreen {
protected:
    QString storedDesc(int estSN, const QString& code) {
        return scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = ? AND [Code] = ?"), {estSN, code})
            .toString();
    }
    // Outlet 47, adjusted weight 1000: product A with varieties a and b, product B; every
    // share 0.
    ProductWindow* openShares() {
        addOutlet(47, 5);
        addOutletWeight(47, 1000);
        addProd(47, A, 1, 1);
        addProd(47, A + 'a', 0, 1);
        addProd(47, A + 'b', 0, 1);
        addProd(47, B, 2, 2);
        for (const QString& code : {A, A + 'a', A + 'b', B})
            addWeight(47, code, 0, 0);
        return open(47);
    }
};

TEST_P(ProductEditingTest, SharesGiveWeightsAsWorkedOutByHand) {
    ProductWindow* window = openShares();
    FlexGrid* grid = gridOf(window);
    ASSERT_EQ(codes(grid), (QStringList{A, A + 'a', A + 'b', B}));
    struct Step {
        int row;
        const char* typed;
        QString message;  // empty: none
        double a, aa, ab, b;
    };
    // Product weights: 1000 x share / product total, 2 decimals; variety weights: the
    // product's weight x share / the group's total.
    const Step steps[] = {
        {1, "0.2", {}, 1000, 0, 0, 0},
        {4, "0.3", {}, 400, 0, 0, 600},
        {2, "0.25", {}, 400, 400, 0, 600},
        {3, "0.25", {}, 400, 200, 200, 600},
        {2, "0.6", {}, 400, 282.352941, 117.647059, 600},
        {3, "0.5", kVarietiesOver, 400, 282.352941, 117.647059, 600},
        {3, "0.25", {}, 400, 282.352941, 117.647059, 600},
        {1, "0.5", {}, 625, 441.176471, 183.823529, 375},
        {4, "0.504", {}, 498.01, 351.536471, 146.473529, 501.99},
        {4, "0.506", kProductsOver, 498.01, 351.536471, 146.473529, 501.99},
        {4, "abc", kNotANumber, 498.01, 351.536471, 146.473529, 501.99},
        {4, "", {}, 1000, 705.882353, 294.117647, 0},
        {1, "0", {}, 1000, 705.882353, 294.117647, 0},
    };
    for (const Step& step : steps) {
        program.clear();
        type(grid, step.row, 5, QString::fromLatin1(step.typed));
        const std::string where = std::to_string(step.row) + " <- \"" + step.typed + "\"";
        EXPECT_EQ(program.texts(), step.message.isEmpty() ? QStringList() : QStringList{step.message}) << where;
        const double expected[] = {step.a, step.aa, step.ab, step.b};
        for (int r = 1; r <= 4; ++r)
            EXPECT_NEAR(grid->value(r, 4).toDouble(), expected[r - 1], 1e-6) << where << " row " << r;
    }
    // Refused totals keep what was typed; a share that is no number becomes 0, as does an
    // emptied one.
    EXPECT_EQ(grid->value(3, 5).toString(), QStringLiteral("0.25"));
    EXPECT_EQ(grid->value(4, 5).toString(), QStringLiteral("0"));
    EXPECT_EQ(grid->cellBackColor(1, 4), ProductLooks::yellow());
    EXPECT_EQ(grid->cellForeColor(1, 5), ProductLooks::red());
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// A share below 0, of a product or of a variety, is never stored in its place: the cell
// goes back to the share it held, no weight moves, the user reads why, and Save stores the
// shares as they stood.
TEST_P(ProductEditingTest, ANegativeShareGoesBackToTheShareItHeldAndIsNeverStored) {
    ProductWindow* window = openShares();
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 5, QStringLiteral("1"));    // A takes the whole 1000
    type(grid, 2, 5, QStringLiteral("0.6"));  // and a all of A's
    const struct {
        int row;
        QString held;
        QString code;
    } cases[] = {{2, "0.6", A + 'a'}, {4, "0", B}, {1, "1", A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        program.clear();
        type(grid, c.row, 5, QStringLiteral("-0.2"));
        EXPECT_EQ(program.texts(), QStringList{QStringLiteral("The share of ") + c.code +
                                               QStringLiteral(" is -0.2, and a weight or a share is never below 0. "
                                                              "The cell goes back to what it held.")});
        EXPECT_EQ(grid->value(c.row, 5).toString(), c.held);
        const double expected[] = {1000, 1000, 0, 0};
        for (int r = 1; r <= 4; ++r)
            EXPECT_NEAR(grid->value(r, 4).toDouble(), expected[r - 1], 1e-9) << " row " << r;
    }
    program.clear();
    clickButton(window, QStringLiteral("cmdSaveProd"));
    EXPECT_EQ(count(QStringLiteral("tblProdWeight"), QStringLiteral("Share < 0 OR Weight < 0")), 0);
    EXPECT_EQ(rowTexts(
                  QStringLiteral("SELECT [Code], Weight, Share FROM tblProdWeight WHERE EstSN = 47 ORDER BY [Code]")),
              (QStringList{A + "|1000|1", A + "a|1000|0.6", A + "b|0|0", B + "|0|0"}));
}

// An adjusted weight below 0 in its box: a share typed goes back, since the weights are
// worked out from it, and Save refuses it, naming the box, with nothing saved. One typed
// above 0 is stored by Save, never dropped.
TEST_P(ProductEditingTest, ANegativeAdjustedWeightIsRefusedAndOneTypedIsStored) {
    ProductWindow* window = openShares();
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 5, QStringLiteral("1"));
    auto* adjusted = child<QLineEdit>(window, "txtadjWeight");
    const auto typeAdjusted = [adjusted](const QString& text) {
        adjusted->setFocus();
        QTest::keyClick(adjusted, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(adjusted, text);
    };
    typeAdjusted(QStringLiteral("-5"));
    program.clear();
    type(grid, 1, 5, QStringLiteral("0.5"));
    EXPECT_EQ(program.texts(), QStringList{"The Outlet Adjusted Weight, which the weights are worked out from, is -5, "
                                           "and a weight or a share is never below 0. The cell goes back to what it "
                                           "held."});
    EXPECT_EQ(grid->value(1, 5).toString(), QStringLiteral("1"));
    EXPECT_NEAR(grid->value(1, 4).toDouble(), 1000, 1e-9);
    const QString outletWeight = QStringLiteral("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 47");
    const QStringList before =
        rowTexts(outletWeight) +
        rowTexts(QStringLiteral("SELECT [Code], Weight, Share FROM tblProdWeight ORDER BY [Code]"));
    program.clear();
    clickButton(window, QStringLiteral("cmdSaveProd"));
    EXPECT_EQ(program.texts(),
              QStringList{"The Outlet Adjusted Weight is -5, and a weight or a share is never below 0. "
                          "Nothing has been saved."});
    EXPECT_EQ(rowTexts(outletWeight) +
                  rowTexts(QStringLiteral("SELECT [Code], Weight, Share FROM tblProdWeight ORDER BY [Code]")),
              before);
    EXPECT_TRUE(window->hasUnsavedChanges());
    typeAdjusted(QStringLiteral("800"));
    program.clear();
    clickButton(window, QStringLiteral("cmdSaveProd"));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(rowTexts(outletWeight), QStringList{"1000|800"});
}

TEST_P(ProductEditingTest, SwitchingVarietiesOffAndOnGivesTheLastShareBack) {
    ProductWindow* window = openShares();
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 5, QStringLiteral("1"));
    type(grid, 2, 5, QStringLiteral("0.3"));
    type(grid, 3, 5, QStringLiteral("0.2"));
    click(grid, 2, 6);
    EXPECT_EQ(grid->cellChecked(2, 6), 2);
    EXPECT_EQ(grid->value(2, 5).toString(), QStringLiteral("0"));
    EXPECT_EQ(grid->cellForeColor(2, 1), ProductLooks::grey());
    EXPECT_EQ(grid->cellBackColor(2, 1), ProductLooks::yellow());
    EXPECT_NEAR(grid->value(3, 4).toDouble(), 1000, 1e-9);  // b alone in its group
    click(grid, 3, 6);
    click(grid, 2, 6);
    EXPECT_EQ(grid->cellChecked(2, 6), 1);
    EXPECT_EQ(grid->value(2, 5).toString(), QStringLiteral("0.2"));
    EXPECT_EQ(grid->cellForeColor(2, 1), ProductLooks::black());
    EXPECT_EQ(grid->cellForeColor(1, 1), ProductLooks::blue());
    EXPECT_EQ(grid->value(3, 5).toString(), QStringLiteral("0"));

    click(grid, 1, 6);  // the product off: it and its varieties
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid->cellChecked(r, 6), 2) << r;
        EXPECT_EQ(grid->value(r, 5).toString(), QStringLiteral("0")) << r;
    }
    click(grid, 1, 6);  // on again: the zeros stay
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid->cellChecked(r, 6), 1) << r;
        EXPECT_EQ(grid->value(r, 5).toString(), QStringLiteral("0")) << r;
    }
    EXPECT_EQ(grid->cellForeColor(2, 2), ProductLooks::black());
}

// One click on the Active box itself, or anywhere else in its cell, turns it over once
// and runs the switched-off or switched-on path once; so does Space. Shares and weights
// worked out by hand: A 0.6 and B 0.4 of 1000 give A 600 and B 400; within A, varieties
// a 0.3 and b 0.2 share A's 600 by their share of the group's total.
TEST_P(ProductEditingTest, EachClickOrSpaceTurnsTheActiveBoxOverOnce) {
    ProductWindow* window = openShares();
    FlexGrid* grid = gridOf(window);
    const int a = 2, b = 3;
    for (const auto& [row, share] : {std::pair{1, "0.6"}, {4, "0.4"}, {a, "0.3"}, {b, "0.2"}})
        type(grid, row, 5, QString::fromLatin1(share));
    ASSERT_NEAR(grid->value(a, 4).toDouble(), 360, 1e-9);
    ASSERT_NEAR(grid->value(b, 4).toDouble(), 240, 1e-9);

    struct Step {
        const char* gesture;
        std::function<void()> act;
        int tickA, tickB;
        const char *shareA, *shareB;
        double weightA, weightB;
    };
    const Step steps[] = {
        // a off: its share kept aside, b alone in the group takes A's weight.
        {"beside a's box", [&] { ClickBesideCheckBox(*grid, a, 6); }, 2, 1, "0", "0.2", 0, 600},
        // b off: the group's total is 0, the weights stay.
        {"on b's box", [&] { ClickCheckBox(*grid, b, 6); }, 2, 2, "0", "0", 0, 600},
        // b on: the share kept aside last (b's own) comes back.
        {"on b's box again", [&] { ClickCheckBox(*grid, b, 6); }, 2, 1, "0", "0.2", 0, 600},
        // a on: nothing kept aside any more, its share stays 0.
        {"beside a's box again", [&] { ClickBesideCheckBox(*grid, a, 6); }, 1, 1, "0", "0.2", 0, 600},
        {"Space on a", [&] { QTest::keyClick(grid, Qt::Key_Space); }, 2, 1, "0", "0.2", 0, 600},
        {"Space on a again", [&] { QTest::keyClick(grid, Qt::Key_Space); }, 1, 1, "0", "0.2", 0, 600},
    };
    for (const Step& step : steps) {
        step.act();
        SCOPED_TRACE(step.gesture);
        EXPECT_EQ(grid->cellChecked(a, 6), step.tickA);
        EXPECT_EQ(grid->cellChecked(b, 6), step.tickB);
        EXPECT_EQ(grid->value(a, 5).toString(), QString::fromLatin1(step.shareA));
        EXPECT_EQ(grid->value(b, 5).toString(), QString::fromLatin1(step.shareB));
        EXPECT_NEAR(grid->value(a, 4).toDouble(), step.weightA, 1e-9);
        EXPECT_NEAR(grid->value(b, 4).toDouble(), step.weightB, 1e-9);
    }
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();

    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    const struct {
        QString code;
        double share, weight;
    } stored[] = {{A, 0.6, 600}, {A + 'a', 0, 0}, {A + 'b', 0.2, 600}, {B, 0.4, 400}};
    for (const auto& row : stored) {
        const QueryResult weights = query(
            QStringLiteral("SELECT Share, Weight FROM tblProdWeight WHERE EstSN = 47 AND [Code] = ? AND [Date] = ?"),
            {row.code, QDate(2000, 1, 1)});
        ASSERT_EQ(weights.rowCount(), 1) << row.code.toStdString();
        EXPECT_NEAR(weights.cell(0, 0).toDouble(), row.share, 1e-9) << row.code.toStdString();
        EXPECT_NEAR(weights.cell(0, 1).toDouble(), row.weight, 1e-6) << row.code.toStdString();
    }
}

// A typed code is shown at once and stored by Save, with the varieties that follow it.
TEST_P(ProductEditingTest, ATypedCodeRenamesTheProductAndItsVarietiesAtSave) {
    ASSERT_TRUE(engine().CloneTrans(1, A + 'a'));
    const QString clone =
        scalar(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1 AND [Code] LIKE ? AND [Code] <> ?"),
               {A + QStringLiteral("a%"), A + 'a'})
            .toString();
    ASSERT_EQ(clone, A + QStringLiteral("a1"));
    const int before = stored(1, A) + stored(1, A + 'a') + stored(1, A + 'b') + stored(1, clone);
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    ASSERT_EQ(codes(grid).mid(0, 4), (QStringList{A, A + 'a', clone, A + 'b'}));
    type(grid, 1, 1, Q);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(codes(grid).mid(0, 4), (QStringList{Q, Q + 'a', Q + QStringLiteral("a1"), Q + 'b'}));
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(stored(1, A) + stored(1, A + 'a') + stored(1, A + 'b') + stored(1, clone), before);
    EXPECT_EQ(stored(1, Q) + stored(1, Q + 'a'), 0);

    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    for (const QString& code : {A, A + 'a', A + 'b', clone})
        EXPECT_EQ(stored(1, code), 0) << code.toStdString();
    EXPECT_EQ(stored(1, Q) + stored(1, Q + 'a') + stored(1, Q + 'b') + stored(1, Q + QStringLiteral("a1")), before);
    for (const char* table : {"tblProd", "tblPrice", "tblProdWeight"})
        EXPECT_GT(count(QLatin1String(table), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Q + QStringLiteral("a1")}),
                  0)
            << table;
    EXPECT_GT(stored(11, A), 0);  // another outlet's product keeps its code
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// A code typed with blanks around it is the code: the cell shows it without them, and
// Save renames the product and its varieties to it, no row stored with a blank.
TEST_P(ProductEditingTest, ACodeTypedWithBlanksIsTheCode) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int before = stored(1, A) + stored(1, A + 'a') + stored(1, A + 'b');
    type(grid, 1, 1, QStringLiteral(" ") + Q + QStringLiteral(" "));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(grid->text(1, 1), Q);
    type(grid, 2, 1, Q + QStringLiteral("a "));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(grid->text(2, 1), Q + 'a');
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(stored(1, Q) + stored(1, Q + 'a') + stored(1, Q + 'b'), before);
    for (const char* table : {"tblProd", "tblPrice", "tblProdWeight"})
        EXPECT_EQ(count(QLatin1String(table), QStringLiteral("[Code] <> TRIM([Code])")), 0) << table;
}

// A Save whose rename fails writes nothing of what it holds, the description typed with
// it included, and keeps the window's edits.
TEST_P(ProductEditingTest, AFailingRenameAtSaveStoresNothing) {
    const int before = stored(1, A);
    const QString description = storedDesc(1, A);
    breakWrites(QStringLiteral("tblProdWeight"), {QStringLiteral("UPDATE")});
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 2, QStringLiteral("Rice, edited"));
    type(grid, 1, 1, Q);
    EXPECT_TRUE(program.texts().isEmpty());
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_TRUE(program.saw(QStringLiteral("cmdSaveProd"))) << program.texts().join('|').toStdString();
    EXPECT_EQ(codes(grid).mid(0, 3), (QStringList{Q, Q + 'a', Q + 'b'}));
    EXPECT_EQ(stored(1, A), before);
    EXPECT_EQ(storedDesc(1, A), description);
    EXPECT_EQ(stored(1, Q) + stored(1, Q + 'a'), 0);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// Free text typed into a code cell is refused there, naming it; the cell keeps its code
// and nothing is stored or marked as changed.
TEST_P(ProductEditingTest, FreeTextInACodeCellIsRefusedAtTheCell) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const QStringList before = codes(grid);
    const struct {
        int row;
        QString named;
    } cases[] = {{2, QStringLiteral("Rice/Long-gra is not a variety code of the product ") + A},
                 {1, QStringLiteral("Rice/Long-gra is not a product code")},
                 {2, QStringLiteral("11.01.11.1_03a is not a variety code of the product ") + A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        program.clear();
        type(grid, c.row, 1, c.named.left(c.named.indexOf(' ')));
        ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
        EXPECT_EQ(program.boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(program.boxes[0].text.startsWith(c.named)) << program.boxes[0].text.toStdString();
        EXPECT_EQ(codes(grid), before);
        EXPECT_FALSE(window->hasUnsavedChanges());
    }
    EXPECT_GT(stored(1, A + 'a'), 0);
}

TEST_P(ProductEditingTest, ACodeUsedTwiceIsRefusedAndNothingIsRenamed) {
    const QString other = QStringLiteral("11.01.14.2_01");
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int otherRow = rowOf(grid, other);
    type(grid, 1, 1, other);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(program.boxes.first().icon, QMessageBox::Critical);
    EXPECT_EQ(program.boxes.first().text,
              QStringLiteral("Invalid Code! 11.01.14.2_01 is already selected in this outlet. Please re-select."));
    EXPECT_EQ(grid->text(1, 1), A);
    for (int r : {1, otherRow}) {
        EXPECT_EQ(grid->cellForeColor(r, 1), ProductLooks::red()) << r;
        EXPECT_EQ(grid->cellBackColor(r, 1), ProductLooks::yellow()) << r;
        EXPECT_TRUE(grid->cellFont(r, 1).bold()) << r;
    }
    EXPECT_GT(stored(1, A), 0);
    EXPECT_GT(stored(1, A + 'a'), 0);
    EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_P(ProductEditingTest, ATypedWeightIsRefusedWithoutClearingTheMark) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const QVariant weight = grid->value(2, 4);
    type(grid, 2, 4, QStringLiteral("5"));
    EXPECT_EQ(lastBox(), QStringLiteral("You can only define weight by entering a share."));
    EXPECT_EQ(grid->value(2, 4), weight);
    EXPECT_FALSE(window->hasUnsavedChanges());
    type(grid, 2, 3, QStringLiteral("bag"));
    type(grid, 2, 4, QStringLiteral("6"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    program.clear();
    type(grid, 2, 4, grid->value(2, 4).toString());  // unchanged: no message
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(grid->cellForeColor(2, 3), ProductLooks::red());
}

// The right button selects the row under the pointer, whatever was selected before, and
// its menu offers and does what that row takes.
TEST_P(ProductEditingTest, TheMenuActsOnTheRowUnderThePointer) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    click(grid, 1, 2);
    click(grid, 2, 2, Qt::RightButton);
    auto* menu = child<QMenu>(window, "mnuEditProd");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_TRUE(menuItem(window, "mnuCloneTrans")->isEnabled());
    EXPECT_FALSE(menuItem(window, "mnuInsertTrans")->isEnabled());
    EXPECT_FALSE(menuItem(window, "mnuInsertPrice2")->isEnabled());
    EXPECT_TRUE(menuItem(window, "mnuRemove2")->isEnabled());

    click(grid, 2, 2);
    click(grid, 1, 2, Qt::RightButton);
    child<QMenu>(window, "mnuEditProd")->hide();
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_FALSE(menuItem(window, "mnuCloneTrans")->isEnabled());
    EXPECT_TRUE(menuItem(window, "mnuInsertTrans")->isEnabled());
    EXPECT_TRUE(menuItem(window, "mnuInsertPrice2")->isEnabled());
}

// Delete from the menu of a row that is not the selected one names that row and deletes
// it, and only it.
TEST_P(ProductEditingTest, DeleteFromTheMenuDeletesTheRowRightClicked) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    // The last row, a variety; the one selected before is another variety.
    const int last = grid->rows() - 1;
    ASSERT_EQ(grid->text(last, 0), "V");
    ASSERT_EQ(grid->text(2, 0), "V");
    const QString bare = grid->text(last, 1);
    const QString other = grid->text(2, 1);
    click(grid, 2, 2);
    program.answers = {QMessageBox::No};
    ChooseMenuItem(RightClickCell(*grid, last, 2), "mnuRemove2");
    EXPECT_EQ(lastBox(),
              "Product/Transaction Code: " + bare + "\nunder Outlet 1 will be deleted!\nDo you want to continue?");
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {bare}), 1);
    click(grid, 2, 2);
    program.answers = {QMessageBox::Yes};
    ChooseMenuItem(RightClickCell(*grid, last, 2), "mnuRemove2");
    EXPECT_EQ(rowOf(grid, bare), -1);
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {bare}), 0);
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {other}), 1);
    EXPECT_NE(rowOf(grid, other), -1);
}

// Clone Variety chosen with the mouse from the menu of a variety's row: the copy is
// stored and the window is opened afresh in place of the one whose menu it was.
TEST_P(ProductEditingTest, CloneVarietyStoresTheCopyAndReloads) {
    ProductWindow* window = open(1);
    click(gridOf(window), 2, 2);
    ChooseMenuItem(RightClickCell(*gridOf(window), 2, 2), "mnuCloneTrans");
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {A + QStringLiteral("a1")}),
              1);
    EXPECT_TRUE(window->isClosing());
    ASSERT_EQ(frame->children.size(), 2);
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(codes(gridOf(fresh)).mid(0, 4), (QStringList{A, A + 'a', A + QStringLiteral("a1"), A + 'b'}));
}

// A clone deleted from the window leaves no row of its code in any table, the results
// copied for it included, and Clone Variety on its variety works again.
TEST_P(ProductEditingTest, ADeletedCloneLeavesNoRowOfItsCodeAndTheVarietyClonesAgain) {
    const QString clone = A + QStringLiteral("a1");
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Digit, [Code], Curr_Date, STPR, "
                        "DIZ) VALUES (1, 2, 2, 8, ?, ?, 1.5, 101.25)"),
         {A + 'a', QDate(2002, 8, 1)});
    const auto rowsOfClone = [&] {
        int rows = count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {clone});
        for (const char* table : {"tblProd", "tblProdWeight", "tblPrice", "tblReport"})
            rows += count(QLatin1String(table), QStringLiteral("[Code] = ?"), {clone});
        return rows;
    };
    ProductWindow* window = open(1);
    click(gridOf(window), 2, 2);
    ChooseMenuItem(RightClickCell(*gridOf(window), 2, 2), "mnuCloneTrans");
    const int copied = rowsOfClone();
    ASSERT_GT(count(QStringLiteral("tblReport"), QStringLiteral("[Code] = ?"), {clone}), 0);
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    FlexGrid* grid = gridOf(fresh);
    ASSERT_GT(rowOf(grid, clone), 0);
    click(grid, rowOf(grid, clone), ProductCol::Desc);
    program.clear();
    program.answers = {QMessageBox::Yes};
    QTest::mouseClick(child<QPushButton>(fresh, "cmdDelete"), Qt::LeftButton);
    EXPECT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
    EXPECT_EQ(rowsOfClone(), 0);
    EXPECT_EQ(rowOf(grid, clone), -1);

    click(grid, 2, 2);
    ChooseMenuItem(RightClickCell(*grid, 2, 2), "mnuCloneTrans");
    EXPECT_EQ(rowsOfClone(), copied);
    EXPECT_FALSE(program.saw(QStringLiteral("Cannot clone"))) << program.texts().join('|').toStdString();
}

// The Delete question of a clone names, before its Yes, what goes with it (what it still
// holds of its copy) and what stays (a price typed for it since); No deletes nothing, Yes
// exactly that. Outlet 1's variety a: 12 prices, 1 weight row, the 2 report rows added
// here, and its variety-code entry, which no other outlet's clone holds.
TEST_P(ProductEditingTest, TheDeleteQuestionOfACloneNamesWhatGoesAndWhatStays) {
    const QString clone = A + QStringLiteral("a1");
    const QDate typedSince(2010, 1, 1);
    const QString report = QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Digit, [Code], "
                                          "Report_Date, Curr_Date, DIZ) VALUES (1, 2, 2, 8, ?, ?, ?, 101.25)");
    for (const QDate& month : {QDate(2002, 7, 1), QDate(2002, 8, 1)})
        exec(report, {A + 'a', month.startOfDay().addDays(20), month});
    ProductWindow* window = open(1);
    click(gridOf(window), 2, 2);
    ChooseMenuItem(RightClickCell(*gridOf(window), 2, 2), "mnuCloneTrans");
    ASSERT_TRUE(engine().SaveObs(clone, 1, typedSince, 9.5, QStringLiteral("Actual")));
    exec(report, {clone, typedSince.startOfDay().addDays(20), typedSince});
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    FlexGrid* grid = gridOf(fresh);
    const auto ofClone = [&](const char* table) {
        return count(QLatin1String(table), QStringLiteral("EstSN = 1 AND [Code] = ?"), {clone});
    };
    ASSERT_EQ(std::tuple(ofClone("tblPrice"), ofClone("tblProdWeight"), ofClone("tblReport")), std::tuple(13, 1, 3));
    const QString question = QStringLiteral("Product/Transaction Code: ") + clone +
                             QStringLiteral("\nunder Outlet 1 will be deleted!\nIt is a clone of ") + A +
                             QStringLiteral("a. What it still holds of that copy goes with it: 12 prices, 1 weight "
                                            "row, 2 report rows and its variety-code entry.\nWhat it gathered since "
                                            "it was cloned stays: 1 price and 1 report row.\nDo you want to "
                                            "continue?");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        click(grid, rowOf(grid, clone), ProductCol::Desc);
        program.clear();
        program.answers = {answer};
        QTest::mouseClick(child<QPushButton>(fresh, "cmdDelete"), Qt::LeftButton);
        ASSERT_EQ(program.texts(), QStringList{question});
    }
    EXPECT_EQ(std::tuple(ofClone("tblProd"), ofClone("tblPrice"), ofClone("tblProdWeight"), ofClone("tblReport")),
              std::tuple(0, 1, 0, 1));
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                    {clone, typedSince}),
              1);
    EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {clone}), 0);
    EXPECT_EQ(rowOf(grid, clone), -1);
}

// A variety whose code the user typed to end in a digit is no clone: its Delete asks the
// plain question and keeps its prices, weights and report rows, as any variety's.
TEST_P(ProductEditingTest, AVarietyTypedWithADigitIsDeletedAsAnyVariety) {
    const QString typed = A + QStringLiteral("b5");
    const auto rowsOf = [&](const QString& code) {
        QStringList rows;
        for (const char* table : {"tblPrice", "tblProdWeight", "tblReport"})
            rows += rowTexts(QStringLiteral("SELECT * FROM %1 WHERE EstSN = 1 AND [Code] = ? ORDER BY 1, 2, 3")
                                 .arg(QLatin1String(table)),
                             {code});
        return rows;
    };
    const QStringList before = rowsOf(A + 'b');
    ASSERT_FALSE(before.isEmpty());
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    type(grid, rowOf(grid, A + 'b'), 1, typed);
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    ASSERT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    QStringList moved;
    for (const QString& row : before)
        moved << QString(row).replace(A + 'b', typed);
    ASSERT_EQ(rowsOf(typed), moved);

    click(grid, rowOf(grid, typed), ProductCol::Desc);
    program.answers = {QMessageBox::Yes};
    QTest::mouseClick(child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Product/Transaction Code: ") + typed +
                                           QStringLiteral("\nunder Outlet 1 will be deleted!\nDo you want to "
                                                          "continue?")});
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {typed}), 0);
    EXPECT_EQ(rowsOf(typed), moved);
}

TEST_P(ProductEditingTest, InsertProductGoesAboveAProductOnly) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int rows = grid->rows();
    // The menu of a variety's row offers no Insert Product.
    click(grid, 1, 2);
    ChooseMenuItem(RightClickCell(*grid, 2, 2), "mnuInsertPrice2");
    EXPECT_EQ(grid->rows(), rows);
    EXPECT_FALSE(window->hasUnsavedChanges());

    const int second = rowOf(grid, QStringLiteral("11.01.14.2_01"));
    click(grid, 1, 2);
    ChooseMenuItem(RightClickCell(*grid, second, 2), "mnuInsertPrice2");
    ASSERT_EQ(grid->rows(), rows + 1);
    EXPECT_TRUE(grid->text(second, 1).isEmpty());
    EXPECT_EQ(grid->rowOutlineLevel(second), 1);
    EXPECT_EQ(grid->cellChecked(second, 6), 1);
    EXPECT_EQ(grid->cellBackColor(second, 0), ProductLooks::yellow());
    int number = 0;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->text(r, 0) != QLatin1String("V")) {
            EXPECT_EQ(grid->text(r, 0), QString::number(++number)) << r;
        }
    }
    EXPECT_TRUE(window->hasUnsavedChanges());
}

TEST_P(ProductEditingTest, DoubleClicksOpenTheNoteAndTheVarietyChooser) {
    QString asked;
    Commands::provide(CommandId::OpenNotesEditor, [&asked](NoteKind kind) { asked = requestText(kind); });
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    doubleClick(grid, 2, 0);
    EXPECT_EQ(asked, QStringLiteral("2"));
    doubleClick(grid, 1, 1);  // a product's code: its classification part selected for typing
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->selectedText(), A.left(10));
}

TEST_P(ProductEditingTest, TheNotesEditorGetsTheSelectedRowsKeyAndRedrawsThePictures) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    grid->setCurrentCell(2, 3);
    const NoteSource& source = *window;
    const NoteTarget target = source.noteTarget(2);
    EXPECT_EQ(target.outletSN, QStringLiteral("1"));
    EXPECT_EQ(target.outletID, QStringLiteral("O-0001"));
    EXPECT_EQ(target.code, A + 'a');
    EXPECT_FALSE(target.date.isValid());
    EXPECT_TRUE(source.noteTarget(1).code.isEmpty());

    grid->setCurrentCell(1, 1);
    window->InsertPrice();  // rows below move: the pictures follow the codes
    ASSERT_EQ(rowOf(grid, A + 'a'), 3);
    exec(QStringLiteral("UPDATE tblProd SET ProdNote = 'checked' WHERE EstSN = 1 AND [Code] = ?"), {A + 'a'});
    window->noteEditorClosed(2);
    const int variety = rowOf(grid, A + 'a');
    EXPECT_EQ(grid->cellPicture(variety, 0).cacheKey(), ProductPictures::noteWritten().cacheKey());
    EXPECT_EQ(grid->cellPicture(variety + 1, 0).cacheKey(), ProductPictures::note().cacheKey());
}

TEST_P(ProductEditingTest, TheToolbarsSaveAndDeleteReachTheWindowsOwnCommands) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    RoutedWindow& routed = *window;
    grid->setCurrentCell(1, 1);
    routed.routedDelete();
    EXPECT_EQ(lastBox(),
              QStringLiteral("Can't delete a product with variety. You have to remove the variety underneath first."));
    type(grid, 1, 2, QStringLiteral("Rice, routed"));
    routed.routedSave();
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {A}).toString(),
              QStringLiteral("Rice, routed"));
}

VAD_BOTH_KINDS(ProductEditingTest);
