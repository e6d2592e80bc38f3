/*
 * Drives the industry list window through its controls and checks the grid, the frame captions and
 * the message boxes against the tblISIC table. Tests open the window on the frame the fixture's
 * SetUp made, then find controls by object name. A search, started by Return or by the button,
 * refills the same grid, so the tests read its rows again after each one.
 */
#include "platform/ui/flex_grid.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/industry_window.h"
#include "ui/products/product_looks.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

class IndustryWindowTest : public ProductScreen {
protected:
    IndustryWindow* openIndustries() { return IndustryWindow::open(ctx, *frame); }
};

TEST_P(IndustryWindowTest, ListsEveryIndustryWithEverySecondRowShaded) {
    IndustryWindow* window = openIndustries();
    const FlexGrid* grid = child<FlexGrid>(window, "vsfg");
    const int industries = count(QStringLiteral("tblISIC"));
    // Row 0 holds the headings, hence one row more than the table has records.
    ASSERT_EQ(grid->rows(), industries + 1);
    EXPECT_EQ(grid->text(0, IndustryCol::Code), QStringLiteral("ISIC Code"));
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(),
              QStringLiteral("ISIC Code - total %1 records ").arg(industries));
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Search for an industry from ISIC"));
    // Odd rows have a back colour of their own and even rows an invalid one: 1, 3 and 5 are
    // shaded, 2 and 4 are not.
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->cellBackColor(r, 1).isValid(), r % 2 == 1) << r;
    clickButton(window, "cmdListAll");
    EXPECT_EQ(grid->rows(), industries + 1);
}

TEST_P(IndustryWindowTest, ASearchFindingNothingHidesTheListUntilOneFindsRows) {
    IndustryWindow* window = openIndustries();
    FlexGrid* grid = child<FlexGrid>(window, "vsfg");
    QLineEdit* search = child<QLineEdit>(window, "txtSearchInd");
    search->setText(QStringLiteral("zzz no such industry"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(lastBox(), QStringLiteral("No record has been found for this key word"));
    EXPECT_FALSE(child<QGroupBox>(window, "Frame2")->isVisible());
    search->setText(QStringLiteral("retail"));
    clickButton(window, "cmdSearch");
    EXPECT_TRUE(child<QGroupBox>(window, "Frame2")->isVisible());
    // Without this check the loop below would pass on an empty list, having compared nothing.
    ASSERT_GT(grid->rows(), 1);
    for (int r = 1; r < grid->rows(); ++r)
        EXPECT_TRUE(grid->text(r, IndustryCol::Desc).contains(QStringLiteral("retail"), Qt::CaseInsensitive)) << r;
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    // A lone blank counts as no key word, so the window asks for one.
    search->setText(QStringLiteral(" "));
    clickButton(window, "cmdSearch");
    EXPECT_EQ(lastBox(), QStringLiteral("Please provide the key word for search!"));
}

// Words typed with blanks around them find what the words alone find.
TEST_P(IndustryWindowTest, KeyWordsTypedWithBlanksAroundFindWhatTheyFindWithout) {
    IndustryWindow* window = openIndustries();
    // Qt reports a focus widget only while one of the program's windows is active.
    QApplication::setActiveWindow(window);
    const FlexGrid* grid = child<FlexGrid>(window, "vsfg");
    QLineEdit* search = child<QLineEdit>(window, "txtSearchInd");
    QStringList listed[2];
    const char* typed[2] = {"retail", "  retail "};
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(search, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), search);
        // Selecting all lets the second round's text replace the first instead of joining it.
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed[i]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (int r = 1; r < grid->rows(); ++r)
            listed[i] << grid->text(r, IndustryCol::Code);
    }
    EXPECT_EQ(lastBox(), QString());
    ASSERT_FALSE(listed[0].isEmpty());
    // Two unfiltered lists would also be equal, so the search must be seen to leave rows out.
    EXPECT_LT(listed[0].size(), count(QStringLiteral("tblISIC")));
    EXPECT_EQ(listed[1], listed[0]);
}

VAD_BOTH_KINDS(IndustryWindowTest);
