/*
 * Checks the text helpers for colours, escaping, number detection and replacement, then the page
 * they help to build from a grid. The export tests fill a FlexGrid, let the exporter write it to a
 * temporary file, and compare the page line by line or cell by cell. Line positions matter: a
 * hidden column or a position covered by a merge writes no line, so the expected indexes depend on
 * the grid set up in each test. The last test covers a path that cannot be written, which must
 * surface as an exception.
 */
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "ui/shared/html_export.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The lowest byte of the number is red, so 0x8080FF has red FF, green 80 and blue 80 and becomes
// #FF8080, while 128 is red 80 alone. The quotation marks belong to the result, so a caller puts
// it straight after an attribute's equals sign.
TEST(HtmlText, ColoursAreWrittenRedGreenBlueInCapitals) {
    EXPECT_EQ(ColorToHtml(0x8080FFu), QStringLiteral("\"#FF8080\""));
    EXPECT_EQ(ColorToHtml(128u), QStringLiteral("\"#800000\""));
    // A number with the high bit set names a system colour. The expected value is read from the
    // running palette, so the test holds under any desktop theme.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    EXPECT_EQ(ColorToHtml(0x80000005u), '"' + window.name().toUpper() + '"');
}

// An empty text becomes a non-breaking space so that its cell is not left without content. Double
// quotes pass through unchanged, so the result suits text between tags, not an attribute value.
TEST(HtmlText, EscapesMarkupAndGivesBlanksANonBreakingSpace) {
    EXPECT_EQ(HtmlEscape(QString()), QStringLiteral("&nbsp;"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("a&b <c> \"d\"")), QStringLiteral("a&amp;b &lt;c&gt; \"d\""));
}

// Blank and empty texts count as numeric, which later decides how empty cells are aligned. A minus
// sign is accepted once and only in front; a plus sign is refused.
TEST(HtmlText, NumericTextsAreDigitsCommasAndOnePoint) {
    for (const char* yes : {"1,234.5", "-12", "", "  ", " 42 "})
        EXPECT_TRUE(IsNumericText(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"12-3", "+5", "1.2.3", "Rice", "--1"})
        EXPECT_FALSE(IsNumericText(QString::fromLatin1(no))) << no;
}

TEST(HtmlText, ReplaceAllReplacesEveryOccurrenceOnce) {
    QString text = QStringLiteral("a-b-c");
    ReplaceAll(text, QStringLiteral("-"), QStringLiteral("--"));
    EXPECT_EQ(text, QStringLiteral("a--b--c"));
    // An empty search text matches at every position, so it has to leave the text as it is.
    ReplaceAll(text, QString(), QStringLiteral("x"));
    EXPECT_EQ(text, QStringLiteral("a--b--c"));
    // The replacement contains the text searched for. The search must go on behind what was just
    // put in: two letters become four, and none of the new ones is replaced again.
    QString grows = QStringLiteral("aa");
    ReplaceAll(grows, QStringLiteral("a"), QStringLiteral("aa"));  // must end
    EXPECT_EQ(grows, QStringLiteral("aaaa"));
}

namespace {

// Returns the page split at CR LF, so an index in the result is a line of the page counted from 0.
// The whole file is read before returning because the temporary folder goes with this function.
// The three line breaks after the closing tag are checked here for each export that uses it.
QStringList WriteAndRead(const FlexGrid& grid) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.html"));
    ExportGridToHtml(grid, path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(page.endsWith(QStringLiteral("</HTML>\r\n\r\n\r\n")));
    return page.split(QStringLiteral("\r\n"));
}

}  // namespace

TEST(HtmlExport, WritesThePageLayoutAndTheGridsCells) {
    FlexGrid grid;
    grid.resize(100, 100);
    grid.setCols(4);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int c = 0; c < 4; ++c)
        grid.setColumnWidth(c, 100);
    // The hidden column still counts in the table's width, which makes each visible column 25% of
    // it, but it writes no cell.
    grid.setColHidden(3, true);
    grid.setValue(0, 0, QStringLiteral("Code"));
    grid.setValue(0, 1, QStringLiteral("A&B"));
    grid.setColAlignment(2, FlexGrid::RightCenter);
    grid.setColAlignment(1, FlexGrid::General);
    grid.setValue(1, 0, QStringLiteral("x"));
    grid.setValue(1, 1, QStringLiteral("1,234.5"));
    grid.setValue(1, 2, QString());
    grid.setCellBackColor(1, 0, QColor(255, 128, 128));
    grid.setCellForeColor(1, 0, QColor(128, 0, 0));
    grid.setCellFontName(1, 0, QStringLiteral("Courier"));
    grid.setCellBold(1, 0, true);
    grid.setCellUnderline(1, 0, true);

    const QStringList lines = WriteAndRead(grid);
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("<HTML>"));
    EXPECT_EQ(lines[2],
              QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=windows-1252\">"));
    EXPECT_EQ(lines[7], QString());
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("<FONT FACE=\"") + grid.fontName() + QStringLiteral("\" SIZE=1>"));
    // Four columns of 100 pixels, the hidden one included: 400 x 1.3.
    EXPECT_TRUE(
        lines[10].startsWith(QStringLiteral("<TABLE BORDER CELLSPACING=0 CELLPADDING=2 VALIGN=CENTER BGCOLOR=")));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral(" WIDTH=520>"))) << lines[10].toStdString();
    EXPECT_EQ(lines[11], QString());
    EXPECT_EQ(lines[12], QStringLiteral("<TR>"));
    const QString fixedBack = ColorToHtml(grid.backColorFixed());
    EXPECT_EQ(lines[14], QStringLiteral("<TD WIDTH=\"25%\" BGCOLOR=") + fixedBack + QStringLiteral(" BORDERCOLOR=") +
                             ColorToHtml(grid.gridColorFixed()) + QStringLiteral("><FONT COLOR=") +
                             ColorToHtml(grid.foreColorFixed()) + QStringLiteral(">A&amp;B</FONT></TD>"))
        << lines[14].toStdString();
    EXPECT_EQ(lines[16], QStringLiteral("</TR>"));
    // Own colours, another face, bold and underlined in that order.
    EXPECT_EQ(lines[18],
              QStringLiteral("<TD WIDTH=\"25%\" BGCOLOR=\"#FF8080\"><FONT FACE=\"Courier\" COLOR=\"#800000\">"
                             "<B><U>x</B></U></FONT></TD>"))
        << lines[18].toStdString();
    // This column has general alignment, so the number itself puts the cell on the right; the
    // empty cell after it stands in a column set to the right.
    EXPECT_EQ(lines[19], QStringLiteral("<TD WIDTH=\"25%\" ALIGN=RIGHT>1,234.5</TD>"));
    EXPECT_EQ(lines[20], QStringLiteral("<TD WIDTH=\"25%\" ALIGN=RIGHT>&nbsp;</TD>"));
    EXPECT_EQ(lines[21], QStringLiteral("</TR>"));
    EXPECT_EQ(lines[22], QStringLiteral("</TABLE>"));
}

// The column's alignment is left at its default. The first three texts are the numeric ones, the
// empty text among them, so the check r < 3 depends on their order in the list.
TEST(HtmlExport, GeneralAlignmentRightAlignsOnlyNumbers) {
    FlexGrid grid;
    grid.setCols(1);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setColumnWidth(0, 100);
    const QStringList texts = {"1,234.5", "-12", "", "12-3", "+5", "1.2.3", "Rice"};
    grid.setRows(int(texts.size()));
    for (int r = 0; r < texts.size(); ++r)
        grid.setValue(r, 0, texts[r]);
    const QStringList lines = WriteAndRead(grid);
    QStringList cells = lines.filter(QStringLiteral("<TD"));
    ASSERT_EQ(cells.size(), texts.size());
    for (int r = 0; r < texts.size(); ++r)
        EXPECT_EQ(cells[r].contains(QStringLiteral("ALIGN=RIGHT")), r < 3) << cells[r].toStdString();
}

TEST(HtmlExport, AMergedCellIsWrittenOnceWithItsSpans) {
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(3);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.resize(100, 100);
    for (int c = 0; c < 4; ++c)
        grid.setColumnWidth(c, 50);
    // The arguments are the top row, the left column, then how many rows and columns are joined.
    // Three columns of 50 pixels out of 200 give the cell its 75%.
    grid.mergeCells(0, 1, 2, 3);
    const QStringList lines = WriteAndRead(grid);
    const QStringList cells = lines.filter(QStringLiteral("<TD"));
    ASSERT_EQ(cells.size(), 1 + 1 + 1 + 4);  // row 0: two cells; row 1: one; row 2: four
    EXPECT_TRUE(cells[1].contains(QStringLiteral(" COLSPAN=3 ROWSPAN=2>"))) << cells[1].toStdString();
    EXPECT_TRUE(cells[1].startsWith(QStringLiteral("<TD WIDTH=\"75%\"")));
    EXPECT_EQ(lines.filter(QStringLiteral("<TR>")).size(), 3);
}

TEST(HtmlExport, OutlineNodesIndentTheirRowsAndTheRowsAfterThem) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(3);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setOutline(1, 5);
    // Only row 1 is made a node, at level 2. Row 0 before it stays unindented, and row 2, which
    // has no node of its own, takes over the eight blanks.
    grid.setRowOutline(1, true, 2);
    for (int r = 0; r < 3; ++r)
        grid.setValue(r, 1, QStringLiteral("n%1").arg(r));
    // Each row writes two cells, so the odd indexes 1, 3 and 5 are the outline column.
    const QStringList cells = WriteAndRead(grid).filter(QStringLiteral("<TD"));
    ASSERT_EQ(cells.size(), 6);
    EXPECT_TRUE(cells[1].contains(QStringLiteral(">n0<")));
    const QString eight = QStringLiteral("&nbsp").repeated(8);
    EXPECT_TRUE(cells[3].contains('>' + eight + QStringLiteral("n1<")));
    EXPECT_TRUE(cells[5].contains('>' + eight + QStringLiteral("n2<")));
}

TEST(HtmlExport, BooleanColumnsShowY) {
    FlexGrid grid;
    grid.setCols(1);
    grid.setRows(3);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setColDataType(0, FlexGrid::TypeBoolean);
    grid.setValue(0, 0, QStringLiteral("1"));
    // In a boolean column -1 is shown as a centred Y and 0 as a blank cell.
    grid.setValue(1, 0, QStringLiteral("-1"));
    grid.setValue(2, 0, QStringLiteral("0"));
    const QStringList cells = WriteAndRead(grid).filter(QStringLiteral("<TD"));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_TRUE(cells[0].contains(QStringLiteral(">1</")));  // fixed rows keep their text
    EXPECT_TRUE(cells[1].contains(QStringLiteral(" ALIGN=CENTER>Y</TD>")));
    EXPECT_TRUE(cells[2].contains(QStringLiteral(">&nbsp;</TD>")));
}

TEST(HtmlExport, AFailedWriteIsReported) {
    FlexGrid grid;
    EXPECT_THROW(ExportGridToHtml(grid, QStringLiteral("/nonexistent-folder/test.html")), AppError);
}
