// A grid that fits its texts: on the screen no column is narrower than its widest text.
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "tests/support/screen/hover_tip.h"
#include "tests/support/screen/whole_texts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The room a cell keeps beside its text: the style's margins and the grid line.
int CellRoom(const FlexGrid& grid) {
    return 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
}

int TextWidthOf(const FlexGrid& grid, int row, int col) {
    return QFontMetrics(grid.cellFont(row, col), &grid).horizontalAdvance(grid.text(row, col));
}

// A shown grid of that size that fits its texts, with one heading row over rows - 1
// rows and the headings given.
void StartFitting(FlexGrid& grid, QSize size, int rows, const QStringList& headings) {
    grid.resize(size);
    grid.show();
    grid.setColumnsFitText(true);
    grid.setCols(int(headings.size()));
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(rows);
    for (int c = 0; c < headings.size(); ++c)
        grid.setValue(0, c, headings[c]);
}

// Row r of a long table: a short code, a number shown with two decimals and a text.
QVariantList CodeRow(int r) { return {QStringLiteral("C%1").arg(r % 10), 1.5 + r % 7, QStringLiteral("x")}; }

}  // namespace

// The characters FormatNumber makes, counted from the text it makes: the shape counts no
// fewer, and at most one digit more.
TEST(NumberShape, CountsNoFewerCharactersThanTheFormattedText) {
    const char* formats[] = {"#.##", "0.00", "#.####", "#,##0.0", "#.##%", "00", "", "#"};
    const double values[] = {0,          0.004,       0.005,    0.125,     1.005,  9.995,
                             9.9951,     99.994,      -0.001,   -12.345,   100.46, 999.999,
                             1234567.89, -987654.321, 0.000049, 1e9 + 0.5, 7,      123.456789};
    for (const char* f : formats) {
        const NumberFormatParts parts = ParseNumberFormat(QString::fromLatin1(f));
        for (const double v : values) {
            const QString text = FormatNumber(v, parts);
            ASSERT_EQ(text, FormatNumber(v, QString::fromLatin1(f)));
            const std::optional<NumberShape> shape = ShapeOfNumber(v, parts);
            ASSERT_TRUE(shape) << f << " " << v;
            int digits = 0;
            for (const QChar ch : text)
                digits += ch.isDigit() ? 1 : 0;
            SCOPED_TRACE(QStringLiteral("%1 as %2: %3").arg(v).arg(QString::fromLatin1(f), text).toStdString());
            EXPECT_GE(shape->digits, digits);
            EXPECT_LE(shape->digits, digits + 1);
            EXPECT_GE(int(shape->point), int(text.contains('.')));
            EXPECT_GE(int(shape->minus), int(text.startsWith('-')));
            EXPECT_GE(shape->separators, int(text.count(',')));
            EXPECT_EQ(shape->percent, text.endsWith('%'));
        }
    }
    EXPECT_FALSE(ShapeOfNumber(1e300, ParseNumberFormat(QStringLiteral("#.##"))));
    EXPECT_FALSE(ShapeOfNumber(std::nan(""), ParseNumberFormat(QStringLiteral("#.##"))));
}

// Three parts of a long table, the widest code in the last part and in bold: the column
// grows to it as the part comes in; the shares still give the widths a print counts.
TEST(FlexGridTextFit, AColumnGrowsToTheWidestTextOfEveryPartInItsOwnFont) {
    FlexGrid grid;
    StartFitting(grid, {400, 300}, 1, {QStringLiteral("Code"), QStringLiteral("Price"), QStringLiteral("Note")});
    grid.setColFormat(1, QStringLiteral("#.##"));
    grid.setColumnShares({0.1, 0.1, 0.1});
    const int rows = 2 * FlexGrid::RowsPerPart + 5;
    const int widest = rows - 2;
    grid.setRows(1 + rows);
    grid.loadRowsInParts(
        1, rows,
        [&](int first, int count) {
            QList<QVariantList> part;
            for (int r = first; r < first + count; ++r)
                part << (r == widest ? QVariantList{QStringLiteral("WWWW.WWWW.WWWW"), 123456.78, QStringLiteral("x")}
                                     : CodeRow(r));
            return part;
        },
        [&](int first, int count) {
            if (widest + 1 >= first && widest + 1 < first + count)
                grid.setRangeBold(widest + 1, 0, widest + 1, 2, true);
        });
    const int room = CellRoom(grid);
    EXPECT_TRUE(grid.cellFont(widest + 1, 0).bold());
    EXPECT_GE(grid.columnWidth(0), TextWidthOf(grid, widest + 1, 0) + room);
    EXPECT_GE(grid.columnWidth(1), TextWidthOf(grid, widest + 1, 1) + room);
    EXPECT_EQ(grid.text(widest + 1, 1), QStringLiteral("123456.78"));
    // The third column's texts are narrower than its share: the share's width stands.
    const int share = int(0.1 * grid.viewport()->width());
    EXPECT_EQ(grid.columnWidth(2), share);
    EXPECT_GT(grid.columnWidth(0), share);
    EXPECT_EQ(grid.colWidth(0), share);  // what a print or page counts
    EXPECT_EQ(CutTexts(grid), QStringList());
}

// The last column still reaches the right edge when the others leave room, and is never
// narrower than its text when they do not; what passes the edge scrolls.
TEST(FlexGridTextFit, AnExtendedLastColumnReachesTheEdgeAndKeepsItsText) {
    FlexGrid grid;
    StartFitting(grid, {300, 200}, 2, {QStringLiteral("A"), QStringLiteral("B")});
    grid.setValue(1, 0, QStringLiteral("a"));
    grid.setValue(1, 1, QStringLiteral("b"));
    grid.setColumnShares({0.2, 0.2});
    grid.setExtendLastCol(true);
    QCoreApplication::processEvents();
    grid.grab();
    const int room = grid.viewport()->width();
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), room);

    grid.setValue(1, 0, QStringLiteral("A text much wider than the whole grid is, all of it shown"));
    grid.setValue(1, 1, QStringLiteral("And another one beside it, as wide as it is"));
    grid.grab();  // measured before it paints
    EXPECT_GE(grid.columnWidth(0), TextWidthOf(grid, 1, 0) + CellRoom(grid));
    EXPECT_GE(grid.columnWidth(1), TextWidthOf(grid, 1, 1) + CellRoom(grid));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.horizontalScrollBar()->isVisible(); }));
    EXPECT_EQ(CutTexts(grid), QStringList());
}

// A column the user narrows keeps the user's width, a resize of the grid too.
TEST(FlexGridTextFit, TheUsersWidthStands) {
    FlexGrid grid;
    StartFitting(grid, {400, 200}, 2, {QStringLiteral("Heading"), QString()});
    grid.setUserResizing(true);
    grid.setValue(1, 0, QStringLiteral("A value of some width"));
    grid.setColumnShares({0.1, 0.3});
    grid.grab();
    const int fitted = grid.columnWidth(0);
    ASSERT_GE(fitted, TextWidthOf(grid, 1, 0) + CellRoom(grid));
    const QRect heading = grid.visualRect(grid.model()->index(0, 0));
    const QPoint edge(heading.right(), heading.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(grid.viewport(), edge - QPoint(40, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge - QPoint(40, 0));
    EXPECT_NEAR(grid.columnWidth(0), fitted - 40, 2);
    grid.resize(600, 200);
    grid.setValue(1, 1, QStringLiteral("more"));
    grid.grab();
    EXPECT_NEAR(grid.columnWidth(0), fitted - 40, 2);
}

// In a grid of numbers too wide for its view, the descriptions give their width to the
// numbers, the widest first, never below their headings; each cut one shows whole under
// the pointer. A grid without numbers keeps every text whole and scrolls.
TEST(FlexGridTextFit, DescriptionsGiveTheNumbersTheirRoom) {
    const QString longText = QStringLiteral("A description of an item far wider than any column of numbers beside it");
    const QString heading = QStringLiteral("Description of the item");
    struct Case {
        const char* name;
        bool numbers;
        bool formats;  // the number columns have formats
    };
    for (const Case& each : {Case{"numbers", true, true}, Case{"numbers without a format", true, false},
                             Case{"texts alone", false, true}}) {
        SCOPED_TRACE(each.name);
        FlexGrid grid;
        StartFitting(grid, {480, 200}, 3,
                     {QStringLiteral("Code"), heading, QStringLiteral("Note"), QStringLiteral("Value"),
                      QStringLiteral("Weight")});
        grid.setColumnShares({0.1, 0.5, 0.2, 0.1, 0.1});
        const QVariant value = each.numbers ? QVariant(1234.5678) : QVariant(QStringLiteral("some words"));
        grid.loadRows({{QStringLiteral("C1"), longText, QStringLiteral("A note of middle length"), value, value},
                       {QStringLiteral("C2"), QStringLiteral("Short"), QStringLiteral("n"), value, value}});
        if (each.formats) {
            grid.setColFormat(3, QStringLiteral("#.##"));
            grid.setColFormat(4, QStringLiteral("#.####"));
        }
        grid.grab();
        const int room = CellRoom(grid);
        const int view = grid.viewport()->width();
        const int right = grid.columnViewportPosition(4) + grid.columnWidth(4);
        if (!each.numbers) {
            EXPECT_GE(grid.columnWidth(1), TextWidthOf(grid, 1, 1) + room);
            EXPECT_GT(right, view);
            EXPECT_EQ(CutTexts(grid), QStringList());
            continue;
        }
        // Every number in view, the headings whole, the long description cut.
        EXPECT_LE(right, view);
        for (int c : {0, 1, 2, 3, 4})
            EXPECT_GE(grid.columnWidth(c), TextWidthOf(grid, 0, c) + room) << c;
        EXPECT_GE(grid.columnWidth(3), TextWidthOf(grid, 1, 3) + room);
        EXPECT_GE(grid.columnWidth(4), TextWidthOf(grid, 1, 4) + room);
        EXPECT_LT(grid.columnWidth(1), TextWidthOf(grid, 1, 1) + room);
        // The note, a text too, keeps a short text's room at least.
        EXPECT_GE(grid.columnWidth(2),
                  std::min(TextWidthOf(grid, 1, 2) + room, 12 * grid.fontMetrics().averageCharWidth()));
        EXPECT_EQ(TipAt(*grid.viewport(), grid.cellRect(1, 1).center()), longText);
        EXPECT_EQ(TipAt(*grid.viewport(), grid.cellRect(2, 1).center()), QString());
        EXPECT_EQ(CutTexts(grid), QStringList());
        // A heading cut shows as cut, tip or not.
        grid.setValue(0, 1, heading + heading + heading);
        grid.setColumnsFitText(false);
        grid.setColumnWidth(1, TextWidthOf(grid, 0, 1) / 4);
        EXPECT_FALSE(CutTexts(grid).isEmpty());
    }
}
