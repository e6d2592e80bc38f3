/*
 * Opens the product window for chosen outlets and checks what loading leaves on screen: the frame
 * caption, whether grid and buttons are visible, the text boxes, and the grid's tree with its
 * colours, pictures and check marks. Tests that need more than the stock data store their outlets,
 * products, weights or settings first, because open reads them while it builds the window. A load
 * that fails makes open return null, so most tests assert the pointer before they reach for a
 * child widget.
 */
#include "platform/ui/flex_grid.h"
#include "tests/support/screen/looks.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Boxes are looked up by name at run time, so a renamed box shows up as a failing test and not as
// a compile error.
QString text(const ProductWindow* window, const char* box) {
    return child<QLineEdit>(window, QString::fromLatin1(box))->text();
}

QString caption(const ProductWindow* window, const char* frame) {
    return child<QGroupBox>(window, QString::fromLatin1(frame))->title();
}

}  // namespace

class ProductLoadTest : public ProductScreen {};

TEST_P(ProductLoadTest, AnOutletOutOfBusinessShowsItsWeightsWithoutGridOrButtons) {
    ProductWindow* window = open(28);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(caption(window, "Frame1"), QStringLiteral("Outlet is inactive - Status: Out of Business"));
    EXPECT_FALSE(gridOf(window)->isVisible());
    EXPECT_FALSE(child<QGroupBox>(window, "Frame2")->isVisible());
    EXPECT_EQ(text(window, "txtEstWeight"), QStringLiteral("640"));
    EXPECT_EQ(text(window, "txtadjWeight"), QStringLiteral("0"));
    EXPECT_EQ(text(window, "txtEstSN"), QStringLiteral("28"));
    EXPECT_EQ(text(window, "txtEstID"), QStringLiteral("X-28"));
    // A child of a hidden window is not visible either, so without this line the checks for the
    // hidden grid and buttons would also pass on a window that was not shown at all.
    EXPECT_TRUE(window->isVisible());
}

TEST_P(ProductLoadTest, StatusFourAndAMissingOutletNameNoStatus) {
    addOutlet(41, 4);
    // 41 was stored just above with status 4, while 99 is not stored by this test. Both must give
    // the same caption, which ends in a blank after the colon because no status name follows.
    for (int estSN : {41, 99}) {
        ProductWindow* window = open(estSN);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(caption(window, "Frame1"), QStringLiteral("Outlet is inactive - Status: ")) << estSN;
        EXPECT_FALSE(child<QGroupBox>(window, "Frame2")->isVisible());
    }
}

TEST_P(ProductLoadTest, AnEmptyBasketKeepsTheButtonsAndTheCallersOutletID) {
    addOutlet(42, 5);
    ProductWindow* window = open(42);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(caption(window, "Frame1"), QStringLiteral("Product - Variety - Add New Records"));
    EXPECT_FALSE(gridOf(window)->isVisible());
    EXPECT_TRUE(child<QGroupBox>(window, "Frame2")->isVisible());
    EXPECT_EQ(text(window, "txtEstID"), QStringLiteral("X-42"));
    EXPECT_EQ(text(window, "txtEstName"), QStringLiteral("Outlet 42"));
    // The two boxes only show the outlet: disabled, they look it; the weight is blue.
    const DisabledLooks looks = DisabledControlsOf(*window);
    EXPECT_TRUE(looks.disabled.contains("txtEstID"));
    EXPECT_TRUE(looks.disabled.contains("txtEstName"));
    // Comparing with an empty list, not calling isEmpty, makes a failure print the names of the
    // boxes that are disabled but still look enabled.
    EXPECT_EQ(looks.lookingEnabled, QStringList());
    // The Active colour group is named outright, since the palette's current group depends on the
    // state the widget is in when it is asked.
    EXPECT_EQ(child<QLineEdit>(window, "txtEstWeight")->palette().color(QPalette::Active, QPalette::Text),
              QColor(0, 0, 255));
    // No weight row: the default weight date, empty weights.
    EXPECT_EQ(text(window, "txtWeightDate"), QStringLiteral("01/2000"));
    EXPECT_TRUE(text(window, "txtEstWeight").isEmpty());
}

TEST_P(ProductLoadTest, RowsComeAsATreeWithTheirLooks) {
    ProductWindow* window = open(6);
    ASSERT_NE(window, nullptr);
    const FlexGrid* grid = gridOf(window);
    // 31 rows are the heading and 30 records; the caption counts the records alone.
    ASSERT_EQ(grid->rows(), 31);
    EXPECT_EQ(caption(window, "Frame1"), QStringLiteral("Products - Variety (total: 30 records)"));
    EXPECT_EQ(text(window, "txtEstID"), QStringLiteral("O-0006"));
    EXPECT_EQ(text(window, "txtEstName"), QStringLiteral("Harbour Hypermarket"));
    EXPECT_EQ(text(window, "txtWeightDate"), QStringLiteral("01/2000"));
    EXPECT_FALSE(child<QLineEdit>(window, "txtWeightDate")->isEnabled());
    QStringList headings;
    for (int c = 0; c < 7; ++c)
        headings << grid->text(0, c);
    EXPECT_EQ(headings,
              (QStringList{"SN", "Product Code", "Product Description", "Unit", "Weight", "Share", "Active"}));
    // Every product is followed by its varieties; products numbered, varieties "V".
    int products = 0;
    for (int r = 1; r < grid->rows(); ++r) {
        const bool variety = grid->text(r, 0) == QLatin1String("V");
        if (!variety) {
            // The counter moves on product rows only, so the numbers must run 1, 2, 3 without a
            // gap however many varieties stand between.
            EXPECT_EQ(grid->text(r, 0), QString::number(++products)) << r;
            EXPECT_EQ(grid->rowOutlineLevel(r), 1);
            // cacheKey tells whether two pixmaps share the same data, not whether they look alike,
            // so this holds as long as ProductPictures hands out one shared picture.
            EXPECT_EQ(grid->cellPicture(r, 1).cacheKey(), ProductPictures::codeButton().cacheKey());
        } else {
            EXPECT_TRUE(grid->text(r, 1).startsWith(grid->text(r - 1, 1).left(13))) << r;
            EXPECT_EQ(grid->rowOutlineLevel(r), 2);
            EXPECT_EQ(grid->cellPicture(r, 1).cacheKey(), ProductPictures::varietyButton().cacheKey());
        }
        EXPECT_TRUE(grid->isSubtotal(r));
    }
    // The excluded product keeps grey in its number only; its varieties are grey all over.
    const int excluded = rowOf(grid, QStringLiteral("11.01.14.1_01"));
    // The checks below read this row and the one after it, so the test stops here if the code is
    // not found under the heading.
    ASSERT_GT(excluded, 0);
    // In this column 2 is an empty box and 1 a ticked one; row 1 at the end is the ticked
    // counterpart.
    EXPECT_EQ(grid->cellChecked(excluded, 6), 2);
    EXPECT_EQ(grid->cellForeColor(excluded, 0), ProductLooks::grey());
    EXPECT_EQ(grid->cellForeColor(excluded, 1), ProductLooks::blue());
    EXPECT_TRUE(grid->cellFont(excluded, 1).bold());
    EXPECT_EQ(grid->cellBackColor(excluded, 3), ProductLooks::productBack());
    EXPECT_EQ(grid->cellForeColor(excluded + 1, 2), ProductLooks::grey());
    EXPECT_EQ(grid->cellChecked(excluded + 1, 6), 2);
    // An invalid colour means that the variety's cell has no background of its own, unlike the
    // product row above it.
    EXPECT_FALSE(grid->cellBackColor(excluded + 1, 2).isValid());
    EXPECT_EQ(grid->cellChecked(1, 6), 1);
}

// The product gets weights at two dates, 120 from addWeight and 99 in June 2001. The date box
// follows the outlet's own weight row and shows 06/2001, yet the grid must show 120. The product's
// code is stored with blanks around it and its weight without, so the two meet only if the code is
// trimmed.
TEST_P(ProductLoadTest, WeightsComeFromTheDefaultDateAndTheTrimmedCode) {
    addOutlet(44, 5);
    exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (44, ?, 500.456, "
                        "NULL)"),
         {QDate(2001, 6, 1)});
    addProd(44, QStringLiteral(" 11.01.11.1_02 "), 1, 1);
    addProd(44, QStringLiteral("11.01.11.1_02a"), 0, 1);
    addWeight(44, QStringLiteral("11.01.11.1_02"), 120, 0.4);
    exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (44, ?, ?, 99, 0.9)"),
         {QStringLiteral("11.01.11.1_02"), QDate(2001, 6, 1)});
    ProductWindow* window = open(44);
    ASSERT_NE(window, nullptr);
    const FlexGrid* grid = gridOf(window);
    EXPECT_EQ(text(window, "txtWeightDate"), QStringLiteral("06/2001"));
    EXPECT_EQ(text(window, "txtEstWeight"), QStringLiteral("500.46"));
    // A NULL adjusted weight leaves the box empty, where outlet 28 above shows 0.
    EXPECT_TRUE(text(window, "txtadjWeight").isEmpty());
    EXPECT_DOUBLE_EQ(grid->value(1, 4).toDouble(), 120);
    EXPECT_DOUBLE_EQ(grid->value(1, 5).toDouble(), 0.4);
    // The cell keeps the fraction 0.4 as its value and shows it as a percentage.
    EXPECT_EQ(grid->text(1, 5), QStringLiteral("40%"));
    EXPECT_DOUBLE_EQ(grid->value(2, 4).toDouble(), 0);  // no weight row at the date
}

TEST_P(ProductLoadTest, AGivenCodeIsSelectedOnlyInAGridOfMoreThanSeventeenRows) {
    const QString code = QStringLiteral("11.01.18.3_01");
    for (int keep : {16, 17}) {
        // Each pass rebuilds outlet 2 as a copy of outlet 1 and then cuts it to the first rows by
        // group and code. Keeping 16 gives 17 grid rows with the heading, which is not enough for
        // a selection; keeping 17 gives 18, which is.
        exec(QStringLiteral("DELETE FROM tblProd WHERE EstSN = 2"));
        exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                            "Excl_imputation) SELECT 2, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                            "Excl_imputation FROM tblProd WHERE EstSN = 1"));
        exec(QStringLiteral("DELETE FROM tblProd WHERE EstSN = 2 AND [Code] NOT IN (SELECT [Code] FROM tblProd "
                            "WHERE EstSN = 1 ORDER BY [Group], [Code] LIMIT %1)")
                 .arg(keep));
        ProductWindow* window = open(2, QStringLiteral("11.01.18.3"));
        ASSERT_NE(window, nullptr);
        const FlexGrid* grid = gridOf(window);
        ASSERT_EQ(grid->rows(), keep + 1);
        if (keep == 16) {
            EXPECT_TRUE(grid->selectedRanges().isEmpty());
        } else {
            EXPECT_EQ(grid->currentRow(), rowOf(grid, code));
            ASSERT_EQ(grid->selectedRanges().size(), 1);
            EXPECT_EQ(grid->selectedRanges().first().leftColumn(), 0);
            EXPECT_EQ(grid->selectedRanges().first().rightColumn(), 6);
        }
        window->close();
    }
    // Outlet 1 has at least the 17 products copied above, so its grid is long enough; nothing is
    // selected because no code matches.
    ProductWindow* nothing = open(1, QStringLiteral("99.99"));
    EXPECT_TRUE(gridOf(nothing)->selectedRanges().isEmpty());
}

TEST_P(ProductLoadTest, ADefaultWeightDateThatIsNoDateIsReportedAndLeavesNoWindow) {
    program.settings.preset(QStringLiteral("DefaultWeightDate"), QStringLiteral("soon"));
    EXPECT_EQ(open(1), nullptr);
    EXPECT_TRUE(program.saw(QStringLiteral("Error Source: LoadProduct, modZORVMain")));
    // An empty frame shows that the failed load left no half-built window behind.
    EXPECT_TRUE(frame->children.isEmpty());
}

TEST_P(ProductLoadTest, WithoutADefaultWeightDateTheDateBoxAsksForOne) {
    program.settings.preset(QStringLiteral("DefaultWeightDate"), QString());
    addOutlet(42, 5);
    ProductWindow* window = open(42);
    ASSERT_NE(window, nullptr);
    // With a default date the box is disabled, as the tree test shows; here the user has to fill
    // it in, and the label carries a star.
    EXPECT_TRUE(child<QLineEdit>(window, "txtWeightDate")->isEnabled());
    EXPECT_EQ(child<QLabel>(window, "lblWeightDate")->text(), QStringLiteral("Weight Date* (mm/yyyy)"));
}

VAD_BOTH_KINDS(ProductLoadTest);
