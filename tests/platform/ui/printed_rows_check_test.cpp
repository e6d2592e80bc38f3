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

constexpr double kPad = 2;    // points between a cell's side and its text
constexpr double kLeft = 20;  // where the rows begin on the page, in points
constexpr double kTop = 40;   // below room for a title

QFont MadeFont() { return QFont(QStringLiteral("Sans Serif"), 10); }

struct MadeColumn {
    double width;
    bool rightAligned = false;
};

struct MadeCell {
    QStringList lines;  // the text as printed, line by line
    double shift = 0;   // moves the text to the right of where it belongs
};

// A page of rows, each cell a rectangle with its lines of text, and words drawn where
// no cell is (a title above the rows, or stray words).
struct MadePage {
    QList<QList<MadeCell>> rows;
    QList<std::pair<QPointF, QString>> words;
};

// The pages; with clip, a text is cut at its cell's sides as a careless printout would
// cut it.
QString MakePages(const QString& folder, const QList<MadeColumn>& columns, const QList<MadePage>& pages,
                  bool clip = false) {
    const QString path = folder + QStringLiteral("/made.pdf");
    QPdfWriter writer(path);
    writer.setResolution(72);  // a unit of the painter is a point
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.setFont(MadeFont());
    p.setPen(QPen(Qt::black, 0));  // a hairline, as the grids' printout draws its cells
    const QFontMetricsF fm(p.font(), &writer);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        double y = kTop;
        for (const QList<MadeCell>& row : pages[page].rows) {
            qsizetype lines = 1;
            for (const MadeCell& cell : row)
                lines = std::max(lines, cell.lines.size());
            const double height = double(lines) * fm.lineSpacing() + 2 * kPad;
            double x = kLeft;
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
                    p.drawText(QPointF(left + row[c].shift, y + kPad + fm.ascent() + double(l) * fm.lineSpacing()),
                               text);
                }
                x += columns[c].width;
            }
            y += height;
        }
        p.setClipping(false);
        for (const auto& [at, text] : pages[page].words)
            p.drawText(at, text);
    }
    p.end();
    return path;
}

// One page of rows of one-line cells.
QString MakePdf(const QString& folder, const QList<MadeColumn>& columns, const QList<QList<MadeCell>>& rows,
                bool clip = false) {
    return MakePages(folder, columns, {{rows, {}}}, clip);
}

QList<MadeCell> Made(const QStringList& row) {
    QList<MadeCell> cells;
    for (const QString& text : row)
        cells << MadeCell{{text}};
    return cells;
}

// A printout of one-line cells, page by page, and what the check must say of it.
struct PrintoutCase {
    const char* name;
    QList<QList<QStringList>> pages;
    QList<std::pair<QPointF, QString>> words;  // drawn on the first page
    const char* says;                          // empty: the printout is right
};

PrintedPages MadeAndRead(const QString& folder, const QList<MadeColumn>& columns, const PrintoutCase& printout) {
    QList<MadePage> pages;
    for (const QList<QStringList>& page : printout.pages) {
        pages.append(MadePage{});
        for (const QStringList& row : page)
            pages.last().rows << Made(row);
    }
    pages.first().words = printout.words;
    return ReadPrintedPages(MakePages(folder, columns, pages));
}

void ExpectSays(const QString& found, const PrintoutCase& printout) {
    if (*printout.says)
        EXPECT_TRUE(found.contains(QString::fromUtf8(printout.says))) << found.toStdString();
    else
        EXPECT_EQ(found, QString());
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
        EXPECT_EQ(FindMisprintedRow(pdf, {row}).isEmpty(), c.found) << qPrintable(FindMisprintedRow(pdf, {row}));
    }
}

// A printout is its rows and nothing else: each row once, in order, the heading on every
// page, no other row and no word outside the cells but the title above them.
TEST(PrintedRowsCheck, FindsEveryRowOnceAndNothingElse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<MadeColumn> columns = {{60}, {60}};
    const QStringList heading = {"Outlet ID", "Price"}, a = {"O-0001", "100.56"}, b = {"O-0002", "99.8"},
                      c = {"O-0003", "98.1"}, other = {"O-0009", "1.5"};
    const QList<QStringList> rows = {heading, a, b, c};
    const QPointF title(kLeft, 20), beside(kLeft + 130, kTop + 10), below(kLeft, kTop + 200);
    const PrintoutCase cases[] = {
        {"every row once, the heading on each page", {{heading, a, b}, {heading, c}}, {}, ""},
        {"the same under a title", {{heading, a, b}, {heading, c}}, {{title, "Price list"}}, ""},
        {"a row printed twice", {{heading, a, b, b}, {heading, c}}, {}, "row 2 [O-0002 | 99.8] is printed again"},
        {"a row printed again on the next page", {{heading, a, b}, {heading, b, c}}, {}, "is printed again"},
        {"a row that is none of the rows",
         {{heading, a, other, b}, {heading, c}},
         {},
         "printed there: page 1: [O-0009"},
        {"a row after the last", {{heading, a, b}, {heading, c, other}}, {}, "a row is printed after the last"},
        {"a row left out", {{heading, a}, {heading, c}}, {}, "row 2 [O-0002 | 99.8] is not printed whole"},
        {"the last row left out", {{heading, a, b}, {heading}}, {}, "row 3 [O-0003 | 98.1] is not printed"},
        {"a page without the heading", {{heading, a, b}, {c}}, {}, "page 2 does not begin with heading row 0"},
        {"a word beside the rows", {{heading, a, b}, {heading, c}}, {{beside, "extra"}}, "\"extra\" on page 1"},
        {"a word below the rows", {{heading, a, b}, {heading, c}}, {{below, "extra"}}, "\"extra\" on page 1"},
    };
    for (const PrintoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        const PrintedPages pdf = MadeAndRead(folder.path(), columns, k);
        ASSERT_TRUE(pdf.ok);
        ASSERT_EQ(pdf.pages, 2);
        ExpectSays(FindMisprintedRow(pdf, rows, 1), k);
    }
}

// The title above the rows is read back as the page's title.
TEST(PrintedRowsCheck, ReadsTheTitleAboveTheRows) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = MakePages(
        folder.path(), {{60}},
        {{{Made({"North"})},
          {{QPointF(kLeft, 16), "Price"}, {QPointF(kLeft + 40, 16), "list"}, {QPointF(kLeft, 30), "of 2002"}}},
         {{Made({"South"})}, {}}});
    const PrintedPages pdf = ReadPrintedPages(path);
    ASSERT_TRUE(pdf.ok);
    EXPECT_EQ(pdf.titles, (QStringList{"Price list of 2002", ""}));
    EXPECT_TRUE(pdf.strays.isEmpty());
}

// A row whose columns go on over further pages, each headed by the row's labels: every
// cell once, in its column under the page's heading, and nothing else.
TEST(PrintedRowsCheck, FindsEveryCellOnceUnderItsLabels) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<MadeColumn> columns = {{60}, {60}, {60}};
    const QStringList heading1 = {"Outlet ID", "01/2002", "02/2002"}, heading2 = {"Outlet ID", "03/2002"};
    const QStringList one1 = {"O-0001", "100.56", "101.2"}, one2 = {"O-0001", "102.7"};
    const QStringList two1 = {"O-0002", "99.8", "98.1"}, two2 = {"O-0002", "97.0"};
    const QList<QStringList> rows = {
        {"Outlet ID", "01/2002", "02/2002", "03/2002"},
        {"O-0001", "100.56", "101.2", "102.7"},
        {"O-0002", "99.8", "98.1", "97.0"},
    };
    const PrintoutCase cases[] = {
        {"every cell once under its heading", {{heading1, one1, two1}, {heading2, one2, two2}}, {}, ""},
        {"a row printed twice", {{heading1, one1, one1, two1}, {heading2, one2, two2}}, {}, "is printed again"},
        {"a row that is none of the rows",
         {{heading1, one1, two1, {"O-0003", "1.5", "1.6"}}, {heading2, one2, two2}},
         {},
         "the labels of none of the rows"},
        {"a value under another outlet's label",
         {{heading1, one1, two1}, {heading2, {"O-0001", "97.0"}, {"O-0002", "102.7"}}},
         {},
         "\"102.7\" is not printed whole"},
        {"a row's columns left out", {{heading1, one1, two1}, {heading2, one2}}, {}, "\"97.0\" is not printed"},
        {"a row under the columns of another page",
         {{heading1, one1}, {heading2, one2, two1}},
         {},
         "does not go on under the columns of its page's heading"},
        {"a page without the heading", {{heading1, one1, two1}, {one2, two2}}, {}, "does not begin with heading"},
        {"a word beside the rows",
         {{heading1, one1, two1}, {heading2, one2, two2}},
         {{QPointF(kLeft + 200, kTop + 10), "extra"}},
         "\"extra\" on page 1"},
    };
    for (const PrintoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        const PrintedPages pdf = MadeAndRead(folder.path(), columns, k);
        ASSERT_TRUE(pdf.ok);
        ASSERT_EQ(pdf.pages, 2);
        ExpectSays(FindMisprintedCell(pdf, rows, {0}, 1), k);
    }
}

// A cell outside the page less its margins is off the paper.
TEST(PrintedRowsCheck, ACellInTheMarginIsCut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = MakePdf(folder.path(), {{60}}, {{{{"North"}}}});
    EXPECT_EQ(FindMisprintedRow(ReadPrintedPages(path, 10, 10), {{"North"}}), QString());
    EXPECT_NE(FindMisprintedRow(ReadPrintedPages(path, 30, 10), {{"North"}}), QString());
}
