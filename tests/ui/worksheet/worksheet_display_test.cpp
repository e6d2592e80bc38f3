#include "platform/sheet/sheet_model.h"
#include "platform/sheet_view/sheet_cell_delegate.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QFontMetricsF>
#include <QImage>

// What the cells paint, as a spreadsheet's General format shows values: a number with the
// digits that fit its column, a date whole or "#" across the cell, a text running on into
// the empty cells to its right. The text a number must show is worked out here from the
// font's own metrics (the longest rounding that fits the column), and the painted cell is
// compared with a cell that holds that text, aligned right, in a column as wide: the
// verdict holds whatever fonts the machine has.

namespace {

class WorksheetDisplayTest : public WorksheetTest {
protected:
    SheetTableView* view() { return window->ss()->view(); }
    QRect rectOf(int row, int col) { return view()->visualRect(view()->model()->index(row - 1, col - 1)); }
    // The inside of a painted cell, its borders left out.
    QImage painted(int row, int col) {
        EXPECT_TRUE(view()->viewport()->rect().contains(rectOf(row, col))) << row << "," << col;
        return view()->viewport()->grab(rectOf(row, col).adjusted(1, 1, -1, -1)).toImage();
    }
    // Whether a text fits a column of the view as it is now, by the cell font's metrics.
    bool fits(const QString& text, int col) {
        const QFontMetricsF metrics(SheetModel::fontOf(CellFormat()), view()->viewport());
        return metrics.horizontalAdvance(text) <= view()->columnWidth(col - 1) - 2 * SheetCellDelegate::Pad;
    }
    // The text (row, textCol) holds, aligned right: what (row, col) must look like.
    void writeExpected(int row, int textCol, const QString& text) {
        book().setValue(row, textCol, text);
        FormatChange right;
        right.align = HAlign::Right;
        book().formatRange(1, CellRange{row, textCol, row, textCol}, right);
    }
};

// The number with the most decimals, fewest first dropped, that fits; then the
// scientific form with the most digits that fits; then "#" as often as it fits.
QString LongestFitting(double value, const std::function<bool(const QString&)>& fits) {
    for (int decimals = 13; decimals >= 0; --decimals) {
        QString t = QString::number(value, 'f', decimals);
        if (t.contains('.')) {
            while (t.endsWith('0'))
                t.chop(1);
            if (t.endsWith('.'))
                t.chop(1);
        }
        if (fits(t))
            return t;
    }
    for (int decimals = 10; decimals >= 0; --decimals) {
        // 1.23457E+11 as the spreadsheet writes it: trailing zeros dropped, two exponent digits.
        const int exponent = int(std::floor(std::log10(std::abs(value))));
        QString mantissa = QString::number(value / std::pow(10.0, exponent), 'f', decimals);
        if (mantissa.contains('.')) {
            while (mantissa.endsWith('0'))
                mantissa.chop(1);
            if (mantissa.endsWith('.'))
                mantissa.chop(1);
        }
        const QString t = mantissa + QStringLiteral("E+") + QString::number(exponent).rightJustified(2, '0');
        if (fits(t))
            return t;
    }
    QString hashes = QStringLiteral("#");
    while (fits(hashes + '#'))
        hashes += '#';
    return hashes;
}

struct NumberCase {
    const char* entry;
    double value;
    int width;  // the column's width in 1/256 of a character
};

TEST_F(WorksheetDisplayTest, ANumberShowsTheDigitsThatFitItsColumn) {
    const QList<NumberCase> cases = {
        {"=149/12", 149.0 / 12, StandardColWidth},
        {"=149/12", 149.0 / 12, 20 * 256},
        {"=149/12", 149.0 / 12, 4 * 256},
        {"=2/3*1000", 2000.0 / 3, StandardColWidth},
        {"123456789012", 123456789012.0, StandardColWidth},
        {"123456789012", 123456789012.0, 4 * 256},
        {"987654", 987654, 1 * 256},
    };
    int row = 1;
    for (const NumberCase& c : cases) {
        book().setColWidth(1, 2, c.width);
        TypeIntoSheet(window, CellAddress::CellRef(row, 1), QString::fromLatin1(c.entry));
        const QString expected = LongestFitting(c.value, [&](const QString& t) { return fits(t, 1); });
        EXPECT_EQ(view()->cells()->shownText(row, 1), expected) << c.entry << " in " << c.width;
        writeExpected(row, 2, expected);
        ClickSheetCell(window, CellAddress::CellRef(row, 3));
        EXPECT_GT(InkPixels(painted(row, 1)), 0) << c.entry;
        EXPECT_EQ(painted(row, 1), painted(row, 2)) << c.entry << " in " << c.width << ": " << expected.toStdString();
        ++row;
    }
    // The same number shows fewer digits in a narrower column, and all of them in a wide one.
    book().setColWidth(1, 1, 20 * 256);
    TypeIntoSheet(window, "A20", "=149/12");
    EXPECT_EQ(view()->cells()->shownText(20, 1), "12.4166666666667");
    qsizetype last = 100;
    for (int chars : {20, 12, 8, 6, 4, 3, 2}) {
        book().setColWidth(1, 1, chars * 256);
        const QString shown = view()->cells()->shownText(20, 1);
        EXPECT_LE(shown.size(), last) << chars;
        EXPECT_FALSE(shown.contains(QChar(0x2026))) << chars;
        last = shown.size();
    }
    EXPECT_LT(last, 8);
}

TEST_F(WorksheetDisplayTest, ADateShowsWholeOrAsHashesAcrossItsCell) {
    FormatChange date;
    date.numberFormat = QStringLiteral("mm/dd/yyyy");
    book().formatRange(1, CellRange{1, 1, 2, 1}, date);
    TypeIntoSheet(window, "A1", "46371");
    const QString whole = book().text(1, 1);
    ASSERT_EQ(whole, "12/15/2026");
    for (int chars : {3, 8, 14}) {
        book().setColWidth(1, 2, chars * 256);
        QString hashes = QStringLiteral("#");
        while (fits(hashes + '#', 1))
            hashes += '#';
        const QString expected = fits(whole, 1) ? whole : hashes;
        EXPECT_EQ(view()->cells()->shownText(1, 1), expected) << chars;
        writeExpected(1, 2, expected);
        ClickSheetCell(window, "C1");
        EXPECT_EQ(painted(1, 1), painted(1, 2)) << chars;
    }
    EXPECT_EQ(view()->cells()->shownText(1, 1), whole);
}

// Dates, times and percentages typed are numbers shown as typed: aligned right, and not
// running on into the empty cell beside them.
TEST_F(WorksheetDisplayTest, TypedDatesTimesAndPercentagesShowAsTypedAlignedRight) {
    book().setColWidth(1, 3, 14 * 256);
    const QStringList entries = {"2024-01-05", "12/25/2024", "15-Jan-2024", "18:30", "12%", "1,234.5"};
    for (int row = 1; row <= entries.size(); ++row) {
        TypeIntoSheet(window, QStringLiteral("A%1").arg(row), entries.at(row - 1));
        writeExpected(row, 3, entries.at(row - 1));
    }
    ClickSheetCell(window, "E1");
    for (int row = 1; row <= entries.size(); ++row) {
        EXPECT_EQ(painted(row, 1), painted(row, 3)) << entries.at(row - 1).toStdString();
        EXPECT_EQ(InkPixels(painted(row, 2)), 0) << entries.at(row - 1).toStdString();
    }
}

TEST_F(WorksheetDisplayTest, ATextRunsOnIntoTheEmptyCellsToItsRight) {
    const QString text = QStringLiteral("Weights of the items of the basket");
    TypeIntoSheet(window, "A1", text);
    TypeIntoSheet(window, "A2", text);
    TypeIntoSheet(window, "B2", "x");
    TypeIntoSheet(window, "B3", "x");
    ClickSheetCell(window, "D4");
    // Beside an empty cell the text goes on; beside a full one it stops at its border.
    EXPECT_GT(InkPixels(painted(1, 2)), 0);
    EXPECT_GT(InkPixels(painted(1, 3)), 0);
    EXPECT_EQ(painted(1, 1), painted(2, 1));
    EXPECT_EQ(painted(2, 2), painted(3, 2));
    // A number does not run on.
    TypeIntoSheet(window, "A4", "123456789012345");
    ClickSheetCell(window, "D4");
    EXPECT_EQ(InkPixels(painted(4, 2)), 0);
    // Once the neighbour is emptied, the text runs on again.
    ClickSheetCell(window, "B2");
    QTest::keyClick(view(), Qt::Key_Delete);
    ClickSheetCell(window, "D4");
    EXPECT_EQ(painted(2, 2), painted(1, 2));
}

}  // namespace

// A number typed into a cell of a format paints the text its format's section gives, in
// the section's colour: the same pixels as a text cell that holds that text in that
// colour, aligned right.
TEST_F(WorksheetDisplayTest, ANumberPaintsAsItsFormatSaysInItsSectionsColour) {
    struct Case {
        const char* format;
        const char* entry;
        const char* shown;
        QColor color;  // invalid: automatic
    };
    const Case cases[] = {
        {"0.00;[Red]-0.00", "-5", "-5.00", QColor(255, 0, 0)},
        {"[Blue]#,##0;[Red]-#,##0", "1234567", "1,234,567", QColor(0, 0, 255)},
        {"# ?/?", "3.5", "3 1/2", QColor()},
        {"[h]", "1.5", "36", QColor()},
        {"0 \\s", "5", "5 s", QColor()},
    };
    book().setColWidth(1, 2, 15 * 256);
    int row = 1;
    for (const Case& c : cases) {
        book().formatRange(1, CellRange{row, 1, row, 1}, FormatChange{.numberFormat = QString::fromUtf8(c.format)});
        TypeIntoSheet(window, CellAddress::CellRef(row, 1), QString::fromLatin1(c.entry));
        writeExpected(row, 2, QString::fromUtf8(c.shown));
        if (c.color.isValid())
            book().formatRange(1, CellRange{row, 2, row, 2}, FormatChange{.color = c.color});
        ClickSheetCell(window, CellAddress::CellRef(row, 3));
        EXPECT_GT(InkPixels(painted(row, 1)), 0) << c.format;
        EXPECT_EQ(painted(row, 1), painted(row, 2)) << c.format << " " << c.entry;
        ++row;
    }
}
