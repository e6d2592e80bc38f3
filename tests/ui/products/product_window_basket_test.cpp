#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/shared/notes_launcher.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

const QString P = QStringLiteral("11.01.11.1_02");
const QString Q = QStringLiteral("11.01.11.2_05");
const QString kNoCode = QStringLiteral("A row has no product code and cannot be saved. Nothing has been saved.");
const QString kCloseQuestion =
    QStringLiteral("Product/Variety data has been changed. \nDo you want to save before exit?");

QLineEdit* box(const ProductWindow* window, const char* name) {
    return child<QLineEdit>(window, QString::fromLatin1(name));
}

void press(const ProductWindow* window, const char* button) {
    QTest::mouseClick(child<QPushButton>(window, QString::fromLatin1(button)), Qt::LeftButton);
}

}  // namespace

class ProductBasketTest : public ProductScreen {
protected:
    // Outlet 44: a product and two varieties with weights at the default date and at the
    // outlet's own weight date, June 2001.
    void arrangeTwoDates() {
        addOutlet(44, 5);
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (44, ?, 500, "
                            "500)"),
             {QDate(2001, 6, 1)});
        addProd(44, P, 1, 1, QStringLiteral("Rice"));
        for (const QString& code : {P + QLatin1Char('a'), P + QLatin1Char('b')})
            addProd(44, code, 0, 1, QStringLiteral("Rice ") + code.right(1));
        const std::pair<QString, double> shares[] = {{P, 1}, {P + 'a', 0.5}, {P + 'b', 0.5}};
        for (const auto& [code, share] : shares) {
            addWeight(44, code, 10, share);
            exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (44, ?, ?, "
                                "99, 0.99)"),
                 {code, QDate(2001, 6, 1)});
        }
    }
    QVariant storedField(int estSN, const QString& code, const char* field) {
        return scalar(QStringLiteral("SELECT %1 FROM tblProd WHERE EstSN = ? AND [Code] = ?").arg(QLatin1String(field)),
                      {estSN, code});
    }
    QVariant weightAt(int estSN, const QString& code, const QDate& date, const char* field = "Weight") {
        return scalar(QStringLiteral("SELECT %1 FROM tblProdWeight WHERE EstSN = ? AND [Code] = ? AND [Date] = ?")
                          .arg(QLatin1String(field)),
                      {estSN, code, date});
    }
    // Answers the next variety chooser: a new code, chosen by a double-click.
    static void chooseNewCode() {
        whenModal<VarietyPicker>([](VarietyPicker* picker) {
            picker->cmdGenCode_Click();
            FlexGrid* list = child<FlexGrid>(picker, "fg");
            doubleClick(list, list->rows() - 1, 1);
        });
    }
};

TEST_P(ProductBasketTest, SaveWritesRowsAtTheDefaultDateAndTheOutletWeightAtItsOwn) {
    arrangeTwoDates();
    ProductWindow* window = open(44);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    EXPECT_EQ(box(window, "txtWeightDate")->text(), QStringLiteral("06/2001"));
    click(grid, 3, 6);  // variety b off: its share 0, the weights worked out again
    EXPECT_EQ(grid->cellChecked(3, 6), 2);
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_TRUE(window->cmdSaveProd_Click());
    EXPECT_FALSE(window->hasUnsavedChanges());

    for (const QString& code : {P, P + 'a', P + 'b'})
        EXPECT_EQ(storedField(44, code, "[Group]").toInt(), 1) << code.toStdString();
    EXPECT_TRUE(storedField(44, P, "IsProd").toBool());
    EXPECT_FALSE(storedField(44, P + 'a', "IsProd").toBool());
    EXPECT_FALSE(storedField(44, P + 'a', "Excl_imputation").toBool());
    EXPECT_TRUE(storedField(44, P + 'b', "Excl_imputation").toBool());
    // Adjusted weight 500: the product takes all of it (its share over the product
    // total, 1/1), variety a half a share over the group's half: all of it too.
    const QDate defaultDate(2000, 1, 1);
    EXPECT_DOUBLE_EQ(weightAt(44, P, defaultDate).toDouble(), 500);
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'a', defaultDate).toDouble(), 500);
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'b', defaultDate).toDouble(), 0);
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'b', defaultDate, "Share").toDouble(), 0);
    for (const QString& code : {P, P + 'a', P + 'b'})
        EXPECT_DOUBLE_EQ(weightAt(44, code, QDate(2001, 6, 1)).toDouble(), 99);
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT [Date] FROM tblEstWeight WHERE EstSN = 44"))), QDate(2001, 6, 1));
    EXPECT_EQ(child<QGroupBox>(window, "Frame5")->title(), QStringLiteral("Outlet Weight"));
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Products - Variety (total: 3 records)"));
    EXPECT_EQ(grid->cellForeColor(3, 1), ProductLooks::grey());
    EXPECT_EQ(grid->cellBackColor(1, 2), ProductLooks::productBack());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Product and variety data has been saved."));
}

// A row without code refuses the save before anything is written, the outlet weight
// included, and says why.
TEST_P(ProductBasketTest, ARowWithoutCodeRefusesTheSaveAndWritesNothing) {
    ProductWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    const QStringList before = rowTexts(QStringLiteral("SELECT EstSN, [Code], [Desc], ProdSN FROM tblProd ORDER BY "
                                                       "EstSN, [Code]"));
    const QStringList weightsBefore = rowTexts(QStringLiteral("SELECT EstSN, [Date], EstWeight FROM tblEstWeight"));
    type(grid, 1, 2, QStringLiteral("Rice above"));
    QLineEdit* weight = box(window, "txtEstWeight");
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("1234"));
    press(window, "cmdAddProd");  // a product row without code at the end
    program.clear();
    press(window, "cmdSaveProd");
    EXPECT_EQ(program.texts(), QStringList({kNoCode}));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT EstSN, [Code], [Desc], ProdSN FROM tblProd ORDER BY EstSN, [Code]")),
              before);
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT EstSN, [Date], EstWeight FROM tblEstWeight")), weightsBefore);
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(),
              QStringLiteral("Error in saving, product or variety is NOT saved."));
    EXPECT_NE(child<QGroupBox>(window, "Frame5")->title(), QStringLiteral("Weight Data has been saved."));
    EXPECT_EQ(grid->cellBackColor(grid->rows() - 1, 1), ProductLooks::yellow());
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// Two stored rows whose codes differ by a trailing blank are one code to the window, and
// one record would take both: the save says so and writes nothing.
TEST_P(ProductBasketTest, TwoRowsOfOneCodeRefuseTheSaveAndWriteNothing) {
    arrangeTwoDates();
    addProd(44, P + QStringLiteral("a "), 0, 1, QStringLiteral("Rice a again"));
    const QString rows = QStringLiteral("SELECT [Code], [Desc] FROM tblProd WHERE EstSN = 44 ORDER BY [Code]");
    const QStringList before = rowTexts(rows);
    ProductWindow* window = open(44);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 2, QStringLiteral("Rice changed"));
    press(window, "cmdSaveProd");
    EXPECT_EQ(lastBox(),
              "The code " + P + "a stands in two rows, and one record holds a code once. Nothing has been saved.");
    EXPECT_EQ(rowTexts(rows), before);
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(),
              QStringLiteral("Error in saving, product or variety is NOT saved."));
}

// A Save its user stops while it waits for another user's save of the outlet's rows is
// told as the stop, in the frame and the box, not as an error in saving; nothing is stored.
TEST_P(ProductBasketTest, ASaveStoppedInItsWaitIsToldAsTheStop) {
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    const QString code = grid->text(1, 1).trimmed();
    const QVariant desc = storedField(1, code, "[Desc]");
    type(grid, 1, 2, QStringLiteral("Rice renamed"));
    beginAnotherUsersSave();
    execAsAnotherUser(QStringLiteral("UPDATE tblProd SET [Desc] = [Desc] WHERE EstSN = 1"));
    host.cancelOnceAWaitShows = true;
    program.clear();
    press(window, "cmdSaveProd");
    host.cancelOnceAWaitShows = false;
    endAnotherUsersSave();
    EXPECT_FALSE(host.waits.isEmpty());
    const QString told = lastBox();
    EXPECT_TRUE(told.contains(QStringLiteral("stopped"))) << told.toStdString();
    auto* frame1 = child<QGroupBox>(window, "Frame1");
    EXPECT_EQ(frame1->title(), told);
    EXPECT_FALSE(frame1->title().contains(QStringLiteral("Error"))) << frame1->title().toStdString();
    EXPECT_EQ(storedField(1, code, "[Desc]"), desc);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// The record count follows a deletion, and after a Save the rows and frames look as a
// window opened afresh on what was stored shows them: the edit marks gone, products in
// their blue, the frames with their captions and the count.
TEST_P(ProductBasketTest, AfterASaveRowsAndFramesLookAsLoadedAndTheCountFollowsDeletions) {
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    auto* frame1 = child<QGroupBox>(window, "Frame1");
    const int rows = grid->rows() - 1;
    EXPECT_EQ(frame1->title(), QStringLiteral("Products - Variety (total: %1 records)").arg(rows));
    ASSERT_EQ(grid->text(rows, 0), "V");
    click(grid, rows, 2);
    program.answers = {QMessageBox::Yes};
    press(window, "cmdDelete");
    ASSERT_EQ(grid->rows() - 1, rows - 1);
    EXPECT_EQ(frame1->title(), QStringLiteral("Products - Variety (total: %1 records)").arg(rows - 1));

    type(grid, 1, 2, QStringLiteral("Rice renamed"));
    click(grid, 3, 6);  // a variety switched off
    press(window, "cmdSaveProd");
    ASSERT_FALSE(window->hasUnsavedChanges());

    ProductWindow* fresh = open(1);
    FlexGrid* again = gridOf(fresh);
    ASSERT_EQ(again->rows(), grid->rows());
    for (const char* name : {"Frame1", "Frame5"})
        EXPECT_EQ(child<QGroupBox>(window, name)->title(), child<QGroupBox>(fresh, name)->title()) << name;
    for (int r = 1; r < grid->rows(); ++r)
        for (int c = 0; c < ProductCol::Count; ++c) {
            EXPECT_EQ(grid->cellForeColor(r, c), again->cellForeColor(r, c)) << r << "," << c;
            EXPECT_EQ(grid->cellBackColor(r, c), again->cellBackColor(r, c)) << r << "," << c;
            EXPECT_EQ(grid->cellFont(r, c).bold(), again->cellFont(r, c).bold()) << r << "," << c;
        }
    EXPECT_EQ(grid->cellForeColor(1, 2), ProductLooks::blue());
    EXPECT_EQ(grid->cellForeColor(3, 2), ProductLooks::grey());
    // As painted: the two grids of one size, their selections alike, show the same.
    for (ProductWindow* w : {window, fresh}) {
        w->resize(1000, 700);
        gridOf(w)->setCurrentCell(0, ProductCol::SN);
        gridOf(w)->clearSelection();
    }
    EXPECT_TRUE(grid->viewport()->grab().toImage() == again->viewport()->grab().toImage());
    EXPECT_TRUE(frame1->grab().toImage() == child<QGroupBox>(fresh, "Frame1")->grab().toImage());
}

// "Add Variety" under a product whose varieties a, b and c the outlet has and the code
// list holds none of: the chooser lists the code list (empty) and proposes d; its grey
// button stores d in the code list and no code of the outlet's, the new row is stored
// by Save, and the window opened again shows all four.
TEST_P(ProductBasketTest, AddVarietyProposesACodeTheOutletHasNot) {
    const QString m = QStringLiteral("11.01.14.2_01");
    ASSERT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vParent = ?"), {m}), 0);
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    const int product = rowOf(grid, m);
    ASSERT_GT(product, 0);
    click(grid, product, 0);
    QStringList inChooser;
    QString caption;
    whenModal<VarietyPicker>([&](VarietyPicker* picker) {
        FlexGrid* list = child<FlexGrid>(picker, "fg");
        for (int r = 1; r < list->rows(); ++r)
            inChooser << list->text(r, VarietyCol::Code);
        caption = child<QGroupBox>(picker, "Frame1")->title();
        QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
        click(list, list->rows() - 1, VarietyCol::Code, Qt::LeftButton, 5);  // its grey button
    });
    press(window, "cmdAddTrans");
    EXPECT_TRUE(inChooser.isEmpty());
    EXPECT_EQ(caption, QStringLiteral("No Variety Under this Product/SPD, Click 'Add New Code' to Create One"));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT vCode FROM tblCountryVCode WHERE vParent = ?"), {m}),
              (QStringList{m + 'd'}));
    EXPECT_EQ(codes(grid).mid(product - 1, 5), (QStringList{m, m + 'd', m + 'a', m + 'b', m + 'c'}));
    press(window, "cmdSaveProd");
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Product and variety data has been saved."));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1 AND [Code] LIKE ? ORDER BY [Code]"),
                       {m + '%'}),
              (QStringList{m, m + 'a', m + 'b', m + 'c', m + 'd'}));
    EXPECT_EQ(
        count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ? AND IsProd = FALSE"), {m + 'd'}), 1);
    press(window, "cmdRefresh");
    auto* again = qobject_cast<ProductWindow*>(frame->activeChild());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, window);
    EXPECT_NE(rowOf(gridOf(again), m + 'd'), -1);
}

// The text the grid paints in a cell, at the cell's place as painted.
QString paintedCell(FlexGrid* grid, int row, int col) {
    const QList<PaintedText> texts = PaintedTexts(*grid->viewport());
    const QRect cell = grid->cellRect(row, col);
    for (const PaintedText& t : texts)
        if (cell.contains(t.place.center().toPoint()))
            return t.text;
    return {};
}

// Weights worked out from shares show in the Weight column's format ("#.##") in a basket
// built in a window that showed none, as they do once stored and loaded again: the
// outlet's weight 2, a product of share 1, varieties of shares 0.6 and 0.3 weigh
// 2 x 0.6 / 0.9 = 1.333... and 2 x 0.3 / 0.9 = 0.666... .
TEST_P(ProductBasketTest, WorkedOutWeightsShowInTheColumnsFormat) {
    const QString m = QStringLiteral("11.01.14.2_01");  // no variety code stored under it
    addOutlet(49, 5);
    addOutletWeight(49, 2);
    ProductWindow* window = open(49);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    ASSERT_TRUE(grid->isHidden());
    press(window, "cmdAddProd");
    type(grid, 1, ProductCol::Code, m);
    for (int i = 0; i < 2; ++i) {
        click(grid, 1, ProductCol::SN);
        whenModal<VarietyPicker>([](VarietyPicker* picker) {
            QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
            FlexGrid* list = child<FlexGrid>(picker, "fg");
            click(list, list->rows() - 1, VarietyCol::Code, Qt::LeftButton, 5);  // its grey button
        });
        press(window, "cmdAddTrans");
    }
    ASSERT_EQ(codes(grid), (QStringList{m, m + 'b', m + 'a'}));
    type(grid, 3, ProductCol::Share, QStringLiteral("0.6"));
    type(grid, 2, ProductCol::Share, QStringLiteral("0.3"));
    ASSERT_NEAR(grid->value(3, ProductCol::Weight).toDouble(), 4.0 / 3, 1e-9);
    const auto shown = [](FlexGrid* g) {
        return QStringList{paintedCell(g, 1, ProductCol::Weight), paintedCell(g, 2, ProductCol::Weight),
                           paintedCell(g, 3, ProductCol::Weight), paintedCell(g, 3, ProductCol::Share)};
    };
    EXPECT_EQ(shown(grid), (QStringList{"2", "0.67", "1.33", "60%"}));

    press(window, "cmdSaveProd");
    press(window, "cmdRefresh");
    auto* again = qobject_cast<ProductWindow*>(frame->activeChild());
    ASSERT_NE(again, nullptr);
    QApplication::setActiveWindow(again);
    ASSERT_EQ(codes(gridOf(again)), (QStringList{m, m + 'a', m + 'b'}));
    EXPECT_EQ(shown(gridOf(again)), (QStringList{"2", "1.33", "0.67", "30%"}));
}

// A code the outlet has, typed in the chooser and chosen, adds no second row with it.
TEST_P(ProductBasketTest, AVarietyTheOutletHasIsNotAddedAgain) {
    const QString m = QStringLiteral("11.01.14.2_01");
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    const int rows = grid->rows();
    click(grid, rowOf(grid, m), 0);
    whenModal<VarietyPicker>([&](VarietyPicker* picker) {
        auto* list = child<FlexGrid>(picker, "fg");
        QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
        TypeIntoCell(*list, 1, VarietyCol::Code, m + 'b');
        doubleClick(list, 1, VarietyCol::Desc);
    });
    press(window, "cmdAddTrans");
    EXPECT_EQ(lastBox(), "Invalid Code! " + m + "b is already selected in this outlet. Please re-select.");
    EXPECT_EQ(grid->rows(), rows);
    EXPECT_EQ(grid->cellBackColor(rowOf(grid, m + 'b'), 1), ProductLooks::yellow());
}

TEST_P(ProductBasketTest, AWeightDateThatIsNoDateWritesNothing) {
    program.settings.preset(QStringLiteral("DefaultWeightDate"), QString());
    ProductWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    box(window, "txtEstWeight")->setText(QStringLiteral("999"));
    for (const char* date : {"13/2001", ""}) {
        box(window, "txtWeightDate")->setText(QString::fromLatin1(date));
        EXPECT_FALSE(window->cmdSaveProd_Click());
        EXPECT_EQ(lastBox(), QStringLiteral("Weight date is not valid!"));
    }
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 1")).toDouble(), 848);
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
}

TEST_P(ProductBasketTest, AnEmptyOutletWeightIsSavedAsNoughtAndOneThatIsNoNumberIsRefused) {
    ProductWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    // Letters, and a weight below 0, said so, in either box.
    const struct {
        const char* box;
        const char* typed;
        QString said;
    } cases[] = {
        {"txtEstWeight", "heavy", "Outlet weight is not valid!"},
        {"txtEstWeight", "-5",
         "The Outlet Assigned Weight is -5, and a weight or a share is never below 0. Nothing has been saved."},
        {"txtadjWeight", "heavy", "Outlet adjusted weight is not valid!"},
        {"txtadjWeight", "-5",
         "The Outlet Adjusted Weight is -5, and a weight or a share is never below 0. Nothing has been saved."},
    };
    const QString shownWeight = box(window, "txtEstWeight")->text();
    const QString shownAdjusted = box(window, "txtadjWeight")->text();
    const QString stored = QStringLiteral("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 1");
    const QStringList before = rowTexts(stored);
    ASSERT_EQ(before.value(0).section('|', 0, 0), QStringLiteral("848"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        box(window, c.box)->setText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(window->cmdSaveProd_Click());
        EXPECT_EQ(lastBox(), c.said);
        EXPECT_EQ(rowTexts(stored), before);
        box(window, "txtEstWeight")->setText(shownWeight);
        box(window, "txtadjWeight")->setText(shownAdjusted);
    }
    box(window, "txtEstWeight")->clear();
    EXPECT_TRUE(window->cmdSaveProd_Click());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 1")).toDouble(), 0);
}

// A weight typed into a weight box with the keys marks the window changed as an edit of
// its grid does: the window's close (its Cancel, or the close box) asks, Yes stores the
// weight, No drops it, Cancel keeps the window with the typed weight. A weight typed back
// to what the box showed is no change.
TEST_P(ProductBasketTest, AWeightTypedIsAskedAboutAtTheClose) {
    const struct {
        const char* box;
        const char* column;
        QMessageBox::StandardButton answer;
        bool closeBox;  // the window's close box, else its Cancel button
    } cases[] = {
        {"txtEstWeight", "EstWeight", QMessageBox::Yes, false},
        {"txtEstWeight", "EstWeight", QMessageBox::No, true},
        {"txtEstWeight", "EstWeight", QMessageBox::Cancel, false},
        {"txtadjWeight", "EstAdjWeight", QMessageBox::Yes, true},
        {"txtadjWeight", "EstAdjWeight", QMessageBox::No, false},
        {"txtadjWeight", "EstAdjWeight", QMessageBox::Cancel, true},
    };
    const auto stored = [this](const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM tblEstWeight WHERE EstSN = 1").arg(QLatin1String(column)))
            .toString();
    };
    int typedWeight = 300;
    for (const auto& c : cases) {
        const QString typed = QString::number(++typedWeight);
        SCOPED_TRACE(std::string(c.box) + (c.answer == QMessageBox::Yes  ? " Yes"
                                           : c.answer == QMessageBox::No ? " No"
                                                                         : " Cancel"));
        const QString before = stored(c.column);
        ProductWindow* window = open(1);
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        QLineEdit* weight = box(window, c.box);
        QTest::mouseClick(weight, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), weight);
        QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(weight, typed);
        program.clear();
        program.answers = {c.answer};
        if (c.closeBox)
            window->close();
        else
            press(window, "cmdcancelP");
        EXPECT_EQ(program.texts(), QStringList{kCloseQuestion});
        EXPECT_EQ(stored(c.column), c.answer == QMessageBox::Yes ? typed : before);
        EXPECT_EQ(window->isClosing(), c.answer != QMessageBox::Cancel);
        if (c.answer != QMessageBox::Cancel)
            continue;
        EXPECT_EQ(weight->text(), typed);
        // Typed back to what it showed, the box holds nothing to ask about.
        QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(weight, before);
        program.clear();
        press(window, "cmdcancelP");
        EXPECT_EQ(program.texts(), QStringList());
        EXPECT_TRUE(window->isClosing());
    }
}

TEST_P(ProductBasketTest, AddProductNumbersAfterTheHighestNumber) {
    addOutlet(46, 5);
    addProd(46, QStringLiteral("11.01.11.1_02"), 1, 1);
    addProd(46, QStringLiteral("11.01.11.2_02"), 3, 3);
    ProductWindow* window = open(46);
    FlexGrid* grid = gridOf(window);
    window->cmdAddProd_Click();
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->text(3, 0), QStringLiteral("4"));
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->cellChecked(3, 6), 1);
}

TEST_P(ProductBasketTest, TheFirstProductOfAnEmptyBasketTakesTheWholeShare) {
    addOutlet(42, 5);
    ProductWindow* window = open(42);
    FlexGrid* grid = gridOf(window);
    window->cmdAddProd_Click();
    window->cmdAddProd_Click();
    EXPECT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->text(0, 1), QStringLiteral("Product Code"));
    EXPECT_EQ(grid->text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->value(1, 5).toString(), QStringLiteral("1"));
    EXPECT_EQ(grid->text(2, 0), QStringLiteral("2"));
    EXPECT_TRUE(grid->value(2, 5).toString().isEmpty());
}

TEST_P(ProductBasketTest, AddVarietyIsRefusedWhereNoVarietyBelongs) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    grid->setCurrentCell(2, 1);
    window->cmdAddTrans_Click();
    EXPECT_EQ(lastBox(),
              QStringLiteral("Can't add a variety at this level, please select a product to add a variety."));
    window->cmdAddProd_Click();  // selects its new row, which has no code
    window->cmdAddTrans_Click();
    EXPECT_EQ(lastBox(), QStringLiteral("Can't add a variety without product code!"));

    addOutlet(47, 5);
    addProd(47, P, 0, 0);  // no product number
    ProductWindow* unnumbered = open(47);
    gridOf(unnumbered)->setCurrentCell(1, 1);
    unnumbered->cmdAddTrans_Click();
    EXPECT_EQ(lastBox(), QStringLiteral("Please add a product first."));
    EXPECT_EQ(gridOf(unnumbered)->rows(), 2);
}

TEST_P(ProductBasketTest, AVarietyGoesDirectlyBelowItsProduct) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int rows = grid->rows();
    grid->setCurrentCell(1, 1);
    chooseNewCode();
    window->cmdAddTrans_Click();
    ASSERT_EQ(grid->rows(), rows + 1);
    EXPECT_EQ(codes(grid).mid(0, 4), (QStringList{P, P + 'c', P + 'a', P + 'b'}));
    EXPECT_EQ(grid->text(2, 0), QStringLiteral("V"));
    EXPECT_EQ(grid->cellBackColor(2, 3), ProductLooks::yellow());
    EXPECT_EQ(grid->cellForeColor(2, 1), ProductLooks::red());
    EXPECT_EQ(grid->rowOutlineLevel(2), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// A note asked for on a variety added and not saved yet is refused in words that say so,
// and no editor opens; once saved, its note opens as any other's.
TEST_P(ProductBasketTest, ANoteOnARowNotSavedYetIsRefusedInWordsThatSaySo) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    Commands::provide(CommandId::OpenNotesEditor,
                      [&](NoteKind kind) { NotesLauncher::OpenNotesEditor(ctx, *frame, int(kind)); });
    ModalWatch<NotesEditorDialog> editors;
    click(grid, 1, 2);
    chooseNewCode();
    press(window, "cmdAddTrans");
    ASSERT_EQ(codes(grid).at(1), P + 'c');
    frame->active = window;
    doubleClick(grid, 2, 0);
    QCoreApplication::processEvents();  // the editor opens once the grid has handled the click
    EXPECT_EQ(editors.seen, 0);
    EXPECT_EQ(lastBox(), QStringLiteral("This product or variety is not saved yet, so it has no note. Save it first, "
                                        "then add its note."));

    press(window, "cmdSaveProd");
    ASSERT_FALSE(window->hasUnsavedChanges());
    program.clear();
    doubleClick(grid, rowOf(grid, P + 'c'), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(editors.seen, 1);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
}

TEST_P(ProductBasketTest, DeleteRefusesAProductWithVarietiesAndRemovesARowWithoutCodeAtOnce) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int rows = grid->rows();
    const int storedRows = stored(1, P);
    grid->setCurrentCell(1, 1);
    window->cmdDelete_Click();
    EXPECT_EQ(lastBox(),
              QStringLiteral("Can't delete a product with variety. You have to remove the variety underneath first."));
    EXPECT_EQ(grid->rows(), rows);

    window->cmdAddProd_Click();
    program.clear();
    window->cmdDelete_Click();  // the new row, selected, without code
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(grid->rows(), rows);
    EXPECT_EQ(stored(1, P), storedRows);
}

TEST_P(ProductBasketTest, DeletingAProductRenumbersTheOthers) {
    addOutlet(46, 5);
    addProd(46, QStringLiteral("11.01.11.1_02"), 1, 1);
    addProd(46, QStringLiteral("11.01.11.2_02"), 3, 3);
    ProductWindow* window = open(46);
    FlexGrid* grid = gridOf(window);
    grid->setCurrentCell(1, 1);
    program.answers << QMessageBox::Yes;
    window->cmdDelete_Click();
    EXPECT_EQ(program.boxes.last().text, QStringLiteral("Product/Transaction Code: 11.01.11.1_02\nunder Outlet 46 will "
                                                        "be deleted!\nDo you want to continue?"));
    EXPECT_EQ(program.boxes.last().defaultButton, QMessageBox::No);
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 46")), 1);
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->cellBackColor(1, 0), ProductLooks::yellow());
    EXPECT_TRUE(window->hasUnsavedChanges());  // the new number is not stored yet

    program.answers << QMessageBox::No;
    window->cmdDelete_Click();
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 46")), 1);
}

TEST_P(ProductBasketTest, EachWindowKeepsItsOwnUnsavedMark) {
    ProductWindow* first = open(1);
    type(gridOf(first), 1, 2, QStringLiteral("Rice, changed"));
    ProductWindow* second = open(2);
    EXPECT_FALSE(second->hasUnsavedChanges());
    program.answers << QMessageBox::No;
    first->close();
    EXPECT_EQ(program.count(kCloseQuestion), 1);
    EXPECT_TRUE(first->isClosing());
    second->close();
    EXPECT_EQ(program.count(kCloseQuestion), 1);

    ProductWindow* third = open(3);
    gridOf(third)->setCurrentCell(1, 1);
    chooseNewCode();
    third->cmdAddTrans_Click();
    program.answers << QMessageBox::Cancel;
    third->close();
    EXPECT_EQ(program.count(kCloseQuestion), 2);
    EXPECT_FALSE(third->isClosing());
}

TEST_P(ProductBasketTest, AnotherWindowWithoutProductsLeavesTheNumberingAlone) {
    ProductWindow* first = open(1);
    FlexGrid* grid = gridOf(first);
    const int rows = grid->rows();
    int highest = 0;
    for (int r = 1; r < rows; ++r)
        highest = std::max(highest, grid->text(r, 0).toInt());
    addOutlet(42, 5);
    open(42);
    first->cmdAddProd_Click();
    ASSERT_EQ(grid->rows(), rows + 1);
    EXPECT_EQ(grid->text(rows, 0), QString::number(highest + 1));
    EXPECT_EQ(grid->text(1, 1), P);
}

TEST_P(ProductBasketTest, YesWithAFailingSaveKeepsTheWindowAndItsEdits) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    window->cmdAddProd_Click();
    const QString number = grid->text(grid->rows() - 1, 0);
    program.answers << QMessageBox::Yes;
    window->close();
    EXPECT_TRUE(program.saw(kCloseQuestion));
    EXPECT_EQ(lastBox(), kNoCode);
    EXPECT_FALSE(window->isClosing());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(grid->text(grid->rows() - 1, 0), number);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// Another user changes what the window read. A record its user did not touch is neither
// asked about nor written (a weight shown rounded stays as stored); one its user changed
// is named, and written over only on Yes.
TEST_P(ProductBasketTest, OnlyWhatTheUserChangedIsAskedAboutAndWritten) {
    arrangeTwoDates();
    const QDate defaultDate(2000, 1, 1);
    exec(QStringLiteral(
             "UPDATE tblProdWeight SET Weight = 10.123456789 WHERE EstSN = 44 AND [Code] = ? AND [Date] = ?"),
         {P + 'a', defaultDate});
    ProductWindow* window = open(44);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    ASSERT_DOUBLE_EQ(grid->value(2, ProductCol::Weight).toDouble(), 10.1235);
    execAsAnotherUser(QStringLiteral("UPDATE tblEstWeight SET EstAdjWeight = 450 WHERE EstSN = 44"));
    execAsAnotherUser(QStringLiteral(
                          "UPDATE tblProdWeight SET Share = 0.4 WHERE EstSN = 44 AND [Code] = ? AND [Date] = ?"),
                      {P + 'b', defaultDate});
    execAsAnotherUser(QStringLiteral("UPDATE tblProd SET [Desc] = 'Their b' WHERE EstSN = 44 AND [Code] = ?"),
                      {P + 'b'});
    type(grid, 1, ProductCol::Desc, QStringLiteral("Rice, any"));

    program.clear();
    press(window, "cmdSaveProd");
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(storedField(44, P, "[Desc]").toString(), QStringLiteral("Rice, any"));
    EXPECT_EQ(storedField(44, P + 'b', "[Desc]").toString(), QStringLiteral("Their b"));
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'b', defaultDate, "Share").toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'a', defaultDate).toDouble(), 10.123456789);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 44")).toDouble(), 450);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 44")).toDouble(), 500);

    // The user's own change to a record another user changed: Cancel, then Yes.
    type(grid, 3, ProductCol::Desc, QStringLiteral("Mine b"));
    program.clear();
    program.answers = {QMessageBox::Cancel};
    press(window, "cmdSaveProd");
    ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
    const QString question = program.boxes[0].text;
    EXPECT_TRUE(question.contains("- Variety " + P + "b: description: \"Rice b\" when read, \"Their b\" now"))
        << question.toStdString();
    EXPECT_TRUE(program.boxes[0].buttons.testFlag(QMessageBox::Yes));
    EXPECT_FALSE(question.contains(P + "a")) << question.toStdString();
    EXPECT_EQ(storedField(44, P + 'b', "[Desc]").toString(), QStringLiteral("Their b"));
    EXPECT_TRUE(window->hasUnsavedChanges());

    program.clear();
    program.answers = {QMessageBox::Yes};
    press(window, "cmdSaveProd");
    EXPECT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(storedField(44, P + 'b', "[Desc]").toString(), QStringLiteral("Mine b"));
    EXPECT_DOUBLE_EQ(weightAt(44, P + 'b', defaultDate, "Share").toDouble(), 0.4);

    // Saved, the window holds what it wrote: the next Save asks nothing.
    type(grid, 2, ProductCol::Desc, QStringLiteral("Rice a, 1 kg"));
    program.clear();
    press(window, "cmdSaveProd");
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(storedField(44, P + 'a', "[Desc]").toString(), QStringLiteral("Rice a, 1 kg"));
}

// A code typed into the grid renames nothing until Save, which renames the product and its
// varieties; a row the window deleted is gone at once. Neither is asked about.
TEST_P(ProductBasketTest, ATypedCodeIsStoredBySaveAndNothingOfTheWindowsOwnIsAskedAbout) {
    arrangeTwoDates();
    ProductWindow* window = open(44);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    const QString renamed = QStringLiteral("11.01.11.1_07");
    type(grid, 1, ProductCol::Code, renamed);
    ASSERT_EQ(codes(grid), QStringList({renamed, renamed + 'a', renamed + 'b'}));
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(storedField(44, P + 'b', "[Desc]").toString(), QStringLiteral("Rice b"));
    EXPECT_FALSE(storedField(44, renamed, "[Desc]").isValid());
    click(grid, 3, ProductCol::SN);
    program.answers = {QMessageBox::Yes};
    press(window, "cmdDelete");
    ASSERT_EQ(codes(grid), QStringList({renamed, renamed + 'a'}));
    EXPECT_FALSE(storedField(44, P + 'b', "[Desc]").isValid());
    type(grid, 2, ProductCol::Desc, QStringLiteral("Rice a, 1 kg"));
    program.clear();
    press(window, "cmdSaveProd");
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(storedField(44, renamed + 'a', "[Desc]").toString(), QStringLiteral("Rice a, 1 kg"));
    EXPECT_EQ(storedField(44, renamed, "[Desc]").toString(), QStringLiteral("Rice"));
    EXPECT_FALSE(storedField(44, renamed + 'b', "[Desc]").isValid());
    EXPECT_FALSE(storedField(44, P, "[Desc]").isValid());
    EXPECT_FALSE(storedField(44, P + 'a', "[Desc]").isValid());
}

// A question about many records names the first in its text and every one in its
// details: 186 weight rows the user's share worked out again, each changed by another user.
TEST_P(ProductBasketTest, TheQuestionShowsEveryRecordItNames) {
    constexpr int kVarieties = 185;
    addOutlet(60, 5);
    addOutletWeight(60, 100);
    addProd(60, P, 1, 1);
    addWeight(60, P, 50, 0.5);
    for (int i = 1; i <= kVarieties; ++i) {
        addProd(60, P + 'a' + QString::number(i), 0, 1);
        addWeight(60, P + 'a' + QString::number(i), 0, 0.005);
    }
    ProductWindow* window = open(60);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    type(grid, 1, ProductCol::Share, QStringLiteral("1"));
    execAsAnotherUser(QStringLiteral("UPDATE tblProdWeight SET Share = 0.004 WHERE EstSN = 60 AND [Code] <> ?"), {P});
    execAsAnotherUser(QStringLiteral("UPDATE tblProdWeight SET Share = 0.25 WHERE EstSN = 60 AND [Code] = ?"), {P});
    program.clear();
    program.answers = {QMessageBox::Cancel};
    press(window, "cmdSaveProd");
    ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
    const UserPrompts::Box& box = program.boxes[0];
    EXPECT_TRUE(box.text.contains(QStringLiteral("- and %1 more (Show Details...).").arg(kVarieties + 1 - 12)))
        << box.text.toStdString();
    const QStringList details = box.details.split('\n');
    ASSERT_EQ(details.size(), kVarieties + 1) << box.details.toStdString();
    EXPECT_EQ(details[0], "- Weight of " + P + " at 01/2000: share: 0.5 when read, 0.25 now");
    for (int i = 1; i <= kVarieties; ++i)
        EXPECT_TRUE(details.contains(
            QStringLiteral("- Weight of %1a%2 at 01/2000: share: 0.005 when read, 0.004 now").arg(P).arg(i)))
            << i;
    EXPECT_DOUBLE_EQ(weightAt(60, P, QDate(2000, 1, 1), "Share").toDouble(), 0.25);
}

TEST_P(ProductBasketTest, PriceInputAndRefreshOpenThroughTheCommands) {
    ProductWindow* window = open(1);
    clickButton(window, "cmdPriceInput");
    EXPECT_EQ(lastBox(), kFeatureNotAvailable);
    QStringList asked;
    recordCommand(CommandId::LoadPrice, asked);
    clickButton(window, "cmdPriceInput");
    EXPECT_EQ(asked, (QStringList{"1|Central Supermarket|"}));
    clickButton(window, "cmdRefresh");
    EXPECT_TRUE(window->isClosing());
    ASSERT_EQ(frame->children.size(), 2);
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->outletSN(), 1);
}

// The weight typed is stored by Enter: the fresh window opens without asking about it.
TEST_P(ProductBasketTest, EnterInTheWeightBoxSavesImputesTheAreaAndOpensAFreshWindow) {
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    QLineEdit* weight = box(window, "txtEstWeight");
    QTest::mouseClick(weight, Qt::LeftButton);
    QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(weight, QStringLiteral("700"));
    QTest::keyClick(weight, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(window->isClosing());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 1")).toDouble(), 848);

    program.clear();
    QTest::keyClick(weight, Qt::Key_Return);
    EXPECT_EQ(program.texts(), QStringList());
    EXPECT_TRUE(window->isClosing());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 1")).toDouble(), 700);
    // Area AR01 at 1/2000: group 1 (outlets 1 and 6, both reporting) keeps its own
    // weights; group 2 (4 and 8 report, 30 does not, weights 552, 1104, 488) gives each
    // reporting outlet 1/3 x 2144/1656 x 2144 = 925.26892.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 1")).toDouble(), 700);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 4")).toDouble(), 925.26892,
                1e-4);
    ASSERT_EQ(frame->children.size(), 2);
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(box(fresh, "txtEstWeight")->text(), QStringLiteral("700"));
    EXPECT_EQ(box(fresh, "txtadjWeight")->text(), QStringLiteral("700"));
}

// An adjusted weight typed, then Enter in the weight box: the weight is stored, and the
// fresh window's opening asks about the adjusted weight; Yes stores it over the weight
// just stored, which is no change of another's to ask about.
TEST_P(ProductBasketTest, AnAdjustedWeightTypedBeforeEnterInTheWeightBoxIsAskedAboutAndStored) {
    ProductWindow* window = open(4);
    QApplication::setActiveWindow(window);
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    typeInto(box(window, "txtadjWeight"), QStringLiteral("12"));
    QLineEdit* weight = box(window, "txtEstWeight");
    typeInto(weight, QStringLiteral("0"));
    program.clear();
    program.answers = {QMessageBox::Yes};
    QTest::keyClick(weight, Qt::Key_Return);
    EXPECT_EQ(program.texts(), QStringList{kCloseQuestion});
    EXPECT_TRUE(window->isClosing());
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 4")),
              QStringList{"0|12"});
}

TEST_P(ProductBasketTest, EnterWithABlankWeightSavesNoughtWithoutImputingAndRefusesAWordedOne) {
    ProductWindow* window = open(4);
    QLineEdit* weight = box(window, "txtEstWeight");
    weight->setText(QStringLiteral("much"));
    QTest::keyClick(weight, Qt::Key_Return);
    EXPECT_EQ(lastBox(), QStringLiteral("Outlet weight is not valid!"));
    EXPECT_FALSE(window->isClosing());
    weight->clear();
    QTest::keyClick(weight, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window->isClosing());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = 4")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 8")).toDouble(), 1104);
}

// An empty basket's first Save writes the product weights at the default weight date,
// the date the window reads them from, not at the outlet's own weight date in the box:
// Refresh then shows the shares as typed.
TEST_P(ProductBasketTest, TheFirstSaveOfAnEmptyBasketIsReadBackByRefresh) {
    addOutlet(48, 5);
    exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (48, ?, 500, 500)"),
         {QDate(2001, 6, 1)});
    ProductWindow* window = open(48);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(box(window, "txtWeightDate")->text(), QStringLiteral("06/2001"));
    FlexGrid* grid = gridOf(window);
    press(window, "cmdAddProd");
    type(grid, 1, 1, P);
    press(window, "cmdAddProd");
    type(grid, 2, 1, Q);
    type(grid, 1, 5, QStringLiteral("0.6"));
    // Adjusted weight 500 over the product total 0.6 + 0.4: 500 x 0.6 = 300, 500 x 0.4 = 200.
    type(grid, 2, 5, QStringLiteral("0.4"));
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_DOUBLE_EQ(grid->value(1, 4).toDouble(), 300);
    EXPECT_DOUBLE_EQ(grid->value(2, 4).toDouble(), 200);
    press(window, "cmdSaveProd");
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Product and variety data has been saved."));
    const QDate defaultDate(2000, 1, 1);
    EXPECT_DOUBLE_EQ(weightAt(48, P, defaultDate).toDouble(), 300);
    EXPECT_DOUBLE_EQ(weightAt(48, P, defaultDate, "Share").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(weightAt(48, Q, defaultDate).toDouble(), 200);
    EXPECT_DOUBLE_EQ(weightAt(48, Q, defaultDate, "Share").toDouble(), 0.4);
    EXPECT_EQ(count(QStringLiteral("tblProdWeight"), QStringLiteral("EstSN = 48 AND [Date] = ?"), {QDate(2001, 6, 1)}),
              0);

    press(window, "cmdRefresh");
    EXPECT_TRUE(window->isClosing());
    auto* fresh = qobject_cast<ProductWindow*>(frame->children.last().data());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, window);
    FlexGrid* shown = gridOf(fresh);
    ASSERT_EQ(codes(shown), (QStringList{P, Q}));
    EXPECT_DOUBLE_EQ(shown->value(1, 5).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(shown->value(2, 5).toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(shown->value(1, 4).toDouble(), 300);
    EXPECT_DOUBLE_EQ(shown->value(2, 4).toDouble(), 200);
}

// An outlet without a weight row has no adjusted weight to share out: a typed share is
// refused with the message, the cell becomes 0 and no weight changes, in the grid or by
// the next Save.
TEST_P(ProductBasketTest, WithoutAnAdjustedOutletWeightATypedShareChangesNoWeight) {
    addOutlet(49, 5);
    addProd(49, P, 1, 1);
    addProd(49, Q, 2, 2);
    addWeight(49, P, 7, 0.7);
    addWeight(49, Q, 3, 0.3);
    ProductWindow* window = open(49);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(box(window, "txtadjWeight")->text().isEmpty());
    FlexGrid* grid = gridOf(window);
    type(grid, 1, 5, QStringLiteral("0.5"));
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Charaters is not allowed in the numeric field")});
    EXPECT_EQ(grid->value(1, 5).toString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(grid->value(1, 4).toDouble(), 7);
    EXPECT_DOUBLE_EQ(grid->value(2, 4).toDouble(), 3);
    press(window, "cmdSaveProd");
    const QDate defaultDate(2000, 1, 1);
    EXPECT_DOUBLE_EQ(weightAt(49, P, defaultDate).toDouble(), 7);
    EXPECT_DOUBLE_EQ(weightAt(49, Q, defaultDate).toDouble(), 3);
}

// A product deleted and added again under its code, with its description and unit, is
// stored as the user left it: the window's record of what it showed forgets the row it
// deleted, so the new row is no stored row to compare with.
TEST_P(ProductBasketTest, AProductDeletedAndAddedAgainIsStoredAsTheUserLeftIt) {
    addOutlet(52, 5);
    addProd(52, P, 1, 1, QStringLiteral("Rice"));
    addProd(52, Q, 2, 2, QStringLiteral("Beans"));
    addWeight(52, P, 6, 0.6);
    addWeight(52, Q, 4, 0.4);
    ProductWindow* window = open(52);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    click(grid, rowOf(grid, Q), ProductCol::Desc);
    program.answers << QMessageBox::Yes;
    press(window, "cmdDelete");
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 52 AND [Code] = ?"), {Q}), 0);
    press(window, "cmdAddProd");
    const int row = grid->rows() - 1;
    type(grid, row, ProductCol::Code, Q);
    type(grid, row, ProductCol::Desc, QStringLiteral("Beans"));
    type(grid, row, ProductCol::Unit, QStringLiteral("kg"));
    program.clear();
    press(window, "cmdSaveProd");
    EXPECT_EQ(program.texts(), QStringList());
    EXPECT_EQ(storedField(52, Q, "[Desc]").toString(), QStringLiteral("Beans"));
    EXPECT_EQ(storedField(52, Q, "[Unit]").toString(), QStringLiteral("kg"));
    EXPECT_EQ(storedField(52, Q, "ProdSN").toInt(), 2);
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// Window B deletes a row whose variety another window renamed, or whose outlet another
// window deleted, since B read it: the delete names it as gone and offers no Yes,
// deletes nothing, and No shows the outlet as stored now: the variety under its new
// code, or, as on opening an outlet not stored, no rows, no buttons and no status.
TEST_P(ProductBasketTest, DeletingARowGoneSinceInAnotherWindowIsRefusedAndShowsTheOutletAsStored) {
    const QString renamed = QStringLiteral("11.01.12.1_01q");
    const QString gone = QStringLiteral("Outlet is inactive - Status: ");
    struct Case {
        const char* what;
        QString code;
        std::function<void(const ZOREngine&)> change;
        QString named;
        QString shown;
        bool buttons;
    };
    const Case cases[] = {
        {"variety renamed", QStringLiteral("11.01.12.1_01b"),
         [&](const ZOREngine& e) { ASSERT_TRUE(e.UpdateProdCode(3, QStringLiteral("11.01.12.1_01b"), renamed)); },
         QStringLiteral("- Variety 11.01.12.1_01b: deleted since it was read"), renamed, true},
        // The variety the first case renamed.
        {"outlet deleted", renamed, [](const ZOREngine& e) { ASSERT_TRUE(e.DelEst(QStringLiteral("3"))); },
         QStringLiteral("- Variety 11.01.12.1_01q: its outlet was deleted since it was read"), gone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductWindow* b = open(3);
        ASSERT_NE(b, nullptr);
        FlexGrid* grid = gridOf(b);
        const int row = rowOf(grid, c.code);
        ASSERT_GT(row, 0);
        c.change(engine());
        const int stored = count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 3"));
        click(grid, row, ProductCol::Desc);
        program.clear();
        program.answers = {QMessageBox::Yes, QMessageBox::No};
        press(b, "cmdDelete");
        ASSERT_EQ(program.boxes.size(), 2) << program.texts().join('|').toStdString();
        EXPECT_TRUE(program.boxes[1].text.contains(c.named)) << program.boxes[1].text.toStdString();
        EXPECT_EQ(program.boxes[1].buttons, QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 3")), stored);
        QCoreApplication::processEvents();
        QStringList painted;
        for (const PaintedText& t : PaintedTexts(*b))
            painted << t.text;
        EXPECT_TRUE(painted.contains(c.shown)) << painted.join('|').toStdString();
        EXPECT_FALSE(painted.contains(c.code)) << painted.join('|').toStdString();
        EXPECT_EQ(painted.contains(gone), !c.buttons) << painted.join('|').toStdString();
        EXPECT_EQ(child<QPushButton>(b, "cmdDelete")->isVisible(), c.buttons);
        EXPECT_EQ(child<QPushButton>(b, "cmdSaveProd")->isVisible(), c.buttons);
    }
}

// The first Save of a new outlet's product and variety stores a weight row of the
// variety with no weight and no share. A later Save of typed shares writes over it
// without a question: a stored row with empty fields holds nothing to keep.
TEST_P(ProductBasketTest, AStoredWeightRowWithEmptyFieldsIsNoChangeToAskAbout) {
    addOutlet(53, 5);
    ProductWindow* window = open(53);
    ASSERT_NE(window, nullptr);
    FlexGrid* grid = gridOf(window);
    QLineEdit* weight = box(window, "txtEstWeight");
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("12"));
    press(window, "cmdAddProd");
    type(grid, 1, ProductCol::Code, P);
    click(grid, 1, ProductCol::Desc);
    chooseNewCode();
    press(window, "cmdAddTrans");
    program.clear();
    press(window, "cmdSaveProd");
    ASSERT_EQ(program.texts(), QStringList());
    const QDate defaultDate(2000, 1, 1);
    ASSERT_EQ(count(QStringLiteral("tblProdWeight"), QStringLiteral("EstSN = 53 AND Weight IS NULL AND Share IS NULL")),
              1);

    QLineEdit* adjusted = box(window, "txtadjWeight");
    adjusted->selectAll();
    QTest::keyClicks(adjusted, QStringLiteral("12"));
    type(grid, 2, ProductCol::Share, QStringLiteral("1"));
    press(window, "cmdSaveProd");
    EXPECT_EQ(program.texts(), QStringList());
    EXPECT_DOUBLE_EQ(weightAt(53, codes(grid).value(1), defaultDate, "Share").toDouble(), 1);
    EXPECT_DOUBLE_EQ(weightAt(53, codes(grid).value(1), defaultDate).toDouble(), 12);
    EXPECT_EQ(adjusted->text(), QStringLiteral("12"));
}

VAD_BOTH_KINDS(ProductBasketTest);
