#include "tests/support/pdf_text.h"
#include "tests/support/printed_rows.h"
#include "tests/support/qstring_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The printout tests read a PDF back as words in the rectangles of their cells. These
// small PDFs, drawn here in whatever type the machine has, hold the faults the check must
// see (a lost word, a text cut at its column's edge, a lost leading digit) beside
// printouts it must take (a wrapped text ending one space before the next column).

namespace {

constexpr double kPad = 2;  // points between a cell's side and its text

QFont MadeFont() { return QFont(QStringLiteral("Sans Serif"), 10); }

struct MadeColumn {
    double width;
    bool rightAligned = false;
};

struct MadeCell {
    QStringList lines;  // the text as printed, line by line
    double shift = 0;   // moves the text to the right of where it belongs
};

// A page of rows, each cell a rectangle with its lines of text; with clip, a text is
// cut at its cell's sides as a careless printout would cut it.
QString MakePdf(const QString& folder, const QList<MadeColumn>& columns, const QList<QList<MadeCell>>& rows,
                bool clip = false) {
    const QString path = folder + QStringLiteral("/made.pdf");
    QPdfWriter writer(path);
    writer.setResolution(72);  // a unit of the painter is a point
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.setFont(MadeFont());
    p.setPen(QPen(Qt::black, 0));  // a hairline, as the grids' printout draws its cells
    const QFontMetricsF fm(p.font(), &writer);
    double y = 20;
    for (const QList<MadeCell>& row : rows) {
        qsizetype lines = 1;
        for (const MadeCell& cell : row)
            lines = std::max(lines, cell.lines.size());
        const double height = double(lines) * fm.lineSpacing() + 2 * kPad;
        double x = 20;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QRectF box(x, y, columns[c].width, height);
            p.setClipping(false);
            p.drawRect(box);
            if (clip)
                p.setClipRect(box);
            for (qsizetype l = 0; l < row[c].lines.size(); ++l) {
                const QString& text = row[c].lines[l];
                const double left =
                    columns[c].rightAligned ? box.right() - kPad - fm.horizontalAdvance(text) : box.left() + kPad;
                p.drawText(QPointF(left + row[c].shift, y + kPad + fm.ascent() + double(l) * fm.lineSpacing()), text);
            }
            x += columns[c].width;
        }
        y += height;
    }
    p.end();
    return path;
}

}  // namespace

TEST(PrintedRowsCheck, FindsWholeCellsAndRefusesCutOnes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPdfWriter probe(folder.filePath(QStringLiteral("probe.pdf")));
    probe.setResolution(72);
    const QFontMetricsF fm(MadeFont(), &probe);
    const double space = fm.horizontalAdvance(QLatin1Char(' '));
    const QString first = QStringLiteral("Equipment for the reception/Portable radio with");
    const QString wrapped = QStringLiteral("cassette player");
    const QString description = first + QLatin1Char(' ') + wrapped;
    const double longest = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(wrapped));
    // The description's column ends half a space after its longest line, and the next
    // column's number starts half a space after that: one space between the two.
    const MadeColumn code{fm.horizontalAdvance(QStringLiteral("11.09.11.1_02a")) + 2 * kPad};
    const MadeColumn tight{longest + kPad + space / 2};
    const MadeColumn number{fm.horizontalAdvance(QStringLiteral("100.76")) + 2 * kPad};
    const QStringList row = {QStringLiteral("11.09.11.1_02"), description, QStringLiteral("100.76")};
    struct Case {
        const char* name;
        QList<MadeColumn> columns;
        QList<MadeCell> cells;
        bool clip;
        bool found;
    };
    const Case cases[] = {
        {"a wrapped text one space before the next column",
         {code, tight, {number.width}},
         {{{row[0]}}, {{first, wrapped}}, {{row[2]}, space / 2 - kPad}},
         false,
         true},
        {"the same, the number right-aligned",
         {code, tight, {number.width, true}},
         {{{row[0]}}, {{first, wrapped}}, {{row[2]}}},
         false,
         true},
        {"a cell whose last word is missing",
         {code, tight, number},
         {{{row[0]}}, {{first, QStringLiteral("cassette")}}, {{row[2]}}},
         false,
         false},
        {"a text cut at its column's edge",
         {code, {fm.horizontalAdvance(first) * 0.7}, number},
         {{{row[0]}}, {{first, wrapped}}, {{row[2]}}},
         true,
         false},
        {"a text running over into the next column",
         {code, {fm.horizontalAdvance(first) * 0.7}, number},
         {{{row[0]}}, {{first, wrapped}}, {{row[2]}}},
         false,
         false},
        {"a number's leading digit cut",
         {code, tight, {number.width - fm.horizontalAdvance(QLatin1Char('1')) - kPad, true}},
         {{{row[0]}}, {{first, wrapped}}, {{row[2]}}},
         true,
         false},
        {"a code with a letter more than the row's",
         {code, tight, number},
         {{{QStringLiteral("11.09.11.1_02a")}}, {{first, wrapped}}, {{row[2]}}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintedPages pdf = ReadPrintedPages(MakePdf(folder.path(), c.columns, {c.cells}, c.clip));
        ASSERT_TRUE(pdf.ok);
        ASSERT_EQ(pdf.rows.size(), 1);
        ASSERT_EQ(pdf.rows[0].cells.size(), 3);
        EXPECT_EQ(FindUnprintedRow(pdf, {row}).isEmpty(), c.found) << qPrintable(FindUnprintedRow(pdf, {row}));
        EXPECT_EQ(CountPrintedRow(pdf.rows, row), c.found ? 1 : 0);
    }
}

// Rows are found in order, each after the one before; a heading is counted wherever a
// row begins with it; a row whose columns go on over further rows of its labels is found
// column by column.
TEST(PrintedRowsCheck, FindsRowsInOrderAndColumnsUnderTheirLabels) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<MadeColumn> columns = {{60}, {60}, {60}};
    const QList<QList<MadeCell>> printed = {
        {{{"Outlet ID"}}, {{"01/2002"}}, {{"02/2002"}}},
        {{{"O-0001"}}, {{"100.56"}}, {{"101.2"}}},
        {{{"O-0002"}}, {{"99.8"}}, {{"98.1"}}},
        {{{"Outlet ID"}}, {{"03/2002"}}},
        {{{"O-0001"}}, {{"102.7"}}},
        {{{"O-0002"}}, {{"97.0"}}},
    };
    const PrintedPages pdf = ReadPrintedPages(MakePdf(folder.path(), columns, printed));
    ASSERT_TRUE(pdf.ok);
    ASSERT_EQ(pdf.rows.size(), 6);
    EXPECT_EQ(CountPrintedRow(pdf.rows, {"Outlet ID"}), 2);
    EXPECT_EQ(FindUnprintedRow(pdf, {{"O-0001", "100.56", "101.2"}, {"O-0002", "99.8", "98.1"}}), QString());
    EXPECT_NE(FindUnprintedRow(pdf,
                               {{"O-0002", "99.8", "98.1"}, {"O-0001", "100.56", "101.2"}, {"O-0002", "99.8", "98.1"}}),
              QString());
    EXPECT_NE(FindUnprintedRow(pdf, {{"O-0001", "00.56", "101.2"}}), QString());
    EXPECT_EQ(FindUnprintedCell(pdf, {{"O-0001", "100.56", "101.2", "102.7"}, {"O-0002", "99.8", "98.1", "97.0"}}, {0}),
              QString());
    // A value under the other outlet's label, and a value printed nowhere.
    EXPECT_NE(FindUnprintedCell(pdf, {{"O-0001", "100.56", "101.2", "97.0"}}, {0}), QString());
    EXPECT_NE(FindUnprintedCell(pdf, {{"O-0002", "99.8", "98.1", "97.0", "96.4"}}, {0}), QString());
}

// A cell outside the page less its margins is off the paper.
TEST(PrintedRowsCheck, ACellInTheMarginIsCut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = MakePdf(folder.path(), {{60}}, {{{{"North"}}}});
    EXPECT_EQ(FindUnprintedRow(ReadPrintedPages(path, 10, 10), {{"North"}}), QString());
    EXPECT_NE(FindUnprintedRow(ReadPrintedPages(path, 30, 10), {{"North"}}), QString());
}
