#include "platform/ui/grid_print_fit.h"

#include <algorithm>
#include <gtest/gtest.h>

using GridPrintFit::Column;

namespace {

// A column whose texts and headings are all width wide, on one line.
Column Plain(double width, double hint = 0) {
    Column c;
    c.text = c.heading = c.headingWrapped = width;
    c.hint = hint;
    return c;
}

// A column of words: its longest word, its widest text.
Column Words(double width, double longestWord) {
    Column c = Plain(width);
    c.heading = c.headingWrapped = 0;
    c.mayWrap = true;
    c.longestWord = longestWord;
    return c;
}

Column Label(double width) {
    Column c = Plain(width);
    c.label = true;
    return c;
}

GridPrintFit::Rules TestRules() {
    GridPrintFit::Rules rules;
    rules.padding = 1;
    rules.wrapMinimum = 30;
    rules.scales = {1.0, 0.8, 0.6};
    return rules;
}

}  // namespace

// Worked by hand: each step of the order (headings, the description, the type, the page,
// pages of columns) is taken only when the ones before it cannot fit the columns.
TEST(GridPrintFit, TakesEachStepOnlyWhenTheOnesBeforeDoNotFit) {
    Column longHeading = Plain(10);
    longHeading.heading = 40;
    longHeading.headingWrapped = 22;
    struct Case {
        const char* what;
        QList<Column> columns;
        QList<double> rooms;
        int room;
        double scale;
        int wrap;
        QList<double> widths;
    };
    const Case cases[] = {
        // 12 + 22 fit in 100; the 66 left bring both to their shares 25 and 75.
        {"fits, spare by the grid's widths", {Plain(10, 1), Plain(20, 3)}, {100}, 0, 1.0, -1, {25, 75}},
        // 42 + 12 do not fit 50; the heading on two lines, 24 + 12, does.
        {"headings wrap", {longHeading, Plain(10)}, {50}, 0, 1.0, -1, {24, 12}},
        // 22 + 102 do not fit 80; the description takes the 58 left (at least its 32).
        {"the description wraps", {Plain(20), Words(100, 10)}, {80}, 0, 1.0, 1, {22, 58}},
        // 62 + 42 (the description at its narrowest) need 104; at 0.8 83.2; at 0.6 62.4.
        {"the type shrinks", {Plain(60), Words(100, 40)}, {80}, 0, 0.6, 1, {37.2, 42.8}},
        // 84 fits neither 50 nor, at 0.6, 50.4 in 50: landscape's 90 at full size.
        {"the page turns", {Plain(40), Plain(40)}, {50, 90}, 1, 1.0, -1, {42, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridPrintFit::Result fit = GridPrintFit::Fit(c.columns, c.rooms, TestRules());
        ASSERT_EQ(fit.bands.size(), 1);
        EXPECT_EQ(fit.room, c.room);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.wrapColumn, c.wrap);
        ASSERT_EQ(fit.bands[0].widths.size(), c.widths.size());
        for (int i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(fit.bands[0].widths[i], c.widths[i], 1e-9) << i;
    }
}

// A label and six columns of 30 on a room of 100: at 0.6 two pages of columns (7.2 +
// 4 x 19.2, then 2), at 0.8 also two (9.6 + 3 x 25.6, twice), at full size three. The
// largest type that needs no more pages than the smallest: 0.8, the label heading each.
TEST(GridPrintFit, GoesOnOverPagesOfColumnsHeadedByTheLabels) {
    QList<Column> columns{Label(10)};
    for (int i = 0; i < 6; ++i)
        columns << Plain(30);
    const GridPrintFit::Result fit = GridPrintFit::Fit(columns, {100}, TestRules());
    EXPECT_DOUBLE_EQ(fit.scale, 0.8);
    ASSERT_EQ(fit.bands.size(), 2);
    EXPECT_EQ(fit.bands[0].columns, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(fit.bands[1].columns, QList<int>({0, 4, 5, 6}));
    for (const GridPrintFit::Band& band : fit.bands) {
        double total = 0;
        for (double w : band.widths) {
            EXPECT_GE(w, 0.8 * 12 - 1e-9);
            total += w;
        }
        EXPECT_LE(total, 100 + 1e-9);
    }
}

// A description wider than a whole page beside the labels takes what they leave; a
// number that wide takes a page of its own, without them.
TEST(GridPrintFit, AColumnTooWideForAnyPageIsNeverDropped) {
    QList<Column> columns{Label(10), Words(500, 20), Plain(200), Plain(20)};
    const GridPrintFit::Result fit = GridPrintFit::Fit(columns, {100}, TestRules());
    QList<int> printed;
    for (const GridPrintFit::Band& band : fit.bands) {
        double total = 0;
        for (double w : band.widths)
            total += w;
        EXPECT_LE(total, 100 + 1e-9);
        for (int c : band.columns)
            if (!printed.contains(c))
                printed << c;
    }
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(fit.bands[0].columns, QList<int>({0, 1}));
    EXPECT_EQ(fit.bands[1].columns, QList<int>({2}));
}
