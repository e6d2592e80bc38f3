/*
 * Renders a grid as old-style HTML with inline attributes and saves it as one page.
 * ExportGridToHtml collects the page as a list of lines: head, font and table tags, then one line
 * per written cell. Small helpers supply the colour, alignment and width attributes and the
 * escaped text. Only at the end are the lines joined with CR LF, turned into windows-1252 bytes by
 * ToPageBytes and saved, so an error raised while the grid is being read leaves the target
 * untouched.
 */
#include "ui/shared/html_export.h"

#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "platform/ui/win_color.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace {

const QString Q = QStringLiteral("\"");

// Codes 0 to 8 run in threes: left, centre, right, and within each top, middle, bottom. Left and
// middle are what a cell has anyway, so they are left out and code 1 gives nothing. With any other
// code the column's data type decides, and after that the shown text: "12.50" goes right, "abc"
// stays left.
QString AlignmentAttribute(int code, int dataType, const QString& shown) {
    switch (code) {
    case 0: return QStringLiteral(" VALIGN=TOP");
    case 1: return {};
    case 2: return QStringLiteral(" VALIGN=BOTTOM");
    case 3: return QStringLiteral(" ALIGN=CENTER VALIGN=TOP");
    case 4: return QStringLiteral(" ALIGN=CENTER");
    case 5: return QStringLiteral(" ALIGN=CENTER VALIGN=BOTTOM");
    case 6: return QStringLiteral(" ALIGN=RIGHT VALIGN=TOP");
    case 7: return QStringLiteral(" ALIGN=RIGHT");
    case 8: return QStringLiteral(" ALIGN=RIGHT VALIGN=BOTTOM");
    default:
        if (dataType == FlexGrid::TypeDate)
            return {};
        if (dataType == FlexGrid::TypeBoolean)
            return QStringLiteral(" ALIGN=CENTER");
        return IsNumericText(shown) ? QStringLiteral(" ALIGN=RIGHT") : QString();
    }
}

// Rounds to whole percent: 0.254 gives "25%". A ratio that rounds to zero, such as 0.004, gives
// "%" with no digit.
QString Percentage(double ratio) {
    const long pct = std::lround(ratio * 100);
    return pct == 0 ? QStringLiteral("%") : QString::number(pct) + '%';
}

// The page declares windows-1252: characters beyond Latin-1 go out as numeric references.
QByteArray ToPageBytes(const QString& text) {
    // Below 0x80 and from 0xA0 to 0xFF the page's byte equals the Unicode number and goes out as
    // it is. The bytes 0x80 to 0x9F stand for other characters in windows-1252, so that range is
    // written by number too. The euro sign U+20AC becomes "&#8364;".
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out.append(char(u));
        else
            out.append("&#" + QByteArray::number(u) + ';');
    }
    return out;
}

}  // namespace

QString ColorToHtml(const QColor& color) {
    // Each part is padded to two digits, so red 255, green 128, blue 0 gives "#FF8000" and black
    // keeps its six zeros. The quotes are part of the result, so callers add none.
    return Q + '#' +
           QStringLiteral("%1%2%3")
               .arg(color.red(), 2, 16, QChar('0'))
               .arg(color.green(), 2, 16, QChar('0'))
               .arg(color.blue(), 2, 16, QChar('0'))
               .toUpper() +
           Q;
}

QString ColorToHtml(std::uint32_t winColor) { return ColorToHtml(WinColor(winColor)); }

void ReplaceAll(QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty())
        return;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(search, from); at >= 0; at = text.indexOf(search, from)) {
        text.replace(at, search.size(), replacement);
        // The search goes on behind the inserted text. Otherwise a replacement that contains the
        // search text, as "&amp;" contains "&", would be found again without end.
        from = at + replacement.size();
    }
}

QString HtmlEscape(const QString& text) {
    QString out = text;
    // The ampersand must go first: done last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    ReplaceAll(out, QStringLiteral("&"), QStringLiteral("&amp;"));
    ReplaceAll(out, QStringLiteral("<"), QStringLiteral("&lt;"));
    ReplaceAll(out, QStringLiteral(">"), QStringLiteral("&gt;"));
    return out.isEmpty() ? QStringLiteral("&nbsp;") : out;
}

bool IsNumericText(const QString& text) {
    // "-1,234.5" passes; "1.2.3" fails at its second point and "5-" at a minus that is not in
    // front. Commas are accepted at any place, and digits of other scripts are refused. A blank
    // text never enters the loop and so comes out true.
    const QString t = text.trimmed();
    bool point = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit() && ch.unicode() < 0x80)
            continue;
        if (ch == ',')
            continue;
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch == '-' && i == 0)
            continue;
        return false;
    }
    return true;
}

void ExportGridToHtml(const FlexGrid& grid, const QString& path) {
    QStringList lines;
    lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
          << QStringLiteral("<META HTTP-EQUIV=") + Q + QStringLiteral("Content-Type") + Q +
                 QStringLiteral(" CONTENT=") + Q + QStringLiteral("text/html;charset=windows-1252") + Q + '>'
          << QStringLiteral("<META NAME=") + Q + QStringLiteral("Generator") + Q + QStringLiteral(" CONTENT=") + Q +
                 QStringLiteral("VAD") + Q + '>'
          << QStringLiteral("<TITLE>VAD</TITLE>") << QStringLiteral("</HEAD>") << QStringLiteral("<BODY>") << QString()
          << QString();

    // The table is as wide as its columns together, or as the grid when that is wider: columns of
    // 400 in a grid of 500 give 500 * 1.3 = 650.
    double width = 0;
    for (int c = 0; c < grid.cols(); ++c)
        width += grid.colWidth(c);
    width = std::max<double>(width, grid.width());
    const double tableWidth = width * 1.3;  // widths are pixels already

    lines << QStringLiteral("<FONT FACE=") + Q + grid.fontName() + Q + QStringLiteral(" SIZE=1>");
    lines << QStringLiteral("<TABLE BORDER CELLSPACING=0 CELLPADDING=2 VALIGN=CENTER BGCOLOR=") +
                 ColorToHtml(grid.backColor()) + QStringLiteral(" BORDERCOLOR=") + ColorToHtml(grid.gridColor()) +
                 QStringLiteral(" WIDTH=") + QString::number(qint64(tableWidth)) + '>';
    lines << QString();

    // Lives outside the row loop on purpose: a subtotal row sets it, and the rows below keep that
    // indentation until the next subtotal row.
    QString indent;
    for (int r = 0; r < grid.rows(); ++r) {
        if (grid.isRowHidden(r) || grid.rowHeight(r) == 0)
            continue;
        lines << QStringLiteral("<TR>");
        for (int c = 0; c < grid.cols(); ++c) {
            if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0)
                continue;
            // Only the top left cell of a merged range is written; its COLSPAN and ROWSPAN cover
            // the others, and writing those as well would push the row's later cells to the right.
            const QRect range = grid.mergedRange(r, c);
            if (range.top() != r || range.left() != c)
                continue;
            const bool fixed = grid.isFixedCell(r, c);
            // A merged cell takes the width of all its columns. The factor 1.3 is in the table
            // width too and cancels out: 100 of 500 becomes 130 / 650, "20%".
            double cellWidth = 0;
            for (int k = range.left(); k <= range.right(); ++k)
                cellWidth += grid.colWidth(k);
            cellWidth *= 1.3;

            QString line =
                QStringLiteral("<TD WIDTH=") + Q + Percentage(tableWidth > 0 ? cellWidth / tableWidth : 0) + Q;
            // The cell's own colour wins, then the fixed colour for a fixed cell; any other cell
            // gets no attribute and shows the table's BGCOLOR.
            const QColor back = grid.cellBackColor(r, c);
            if (back.isValid())
                line += QStringLiteral(" BGCOLOR=") + ColorToHtml(back);
            else if (fixed)
                line += QStringLiteral(" BGCOLOR=") + ColorToHtml(grid.backColorFixed());
            const QString shown = grid.text(r, c);
            line += AlignmentAttribute(grid.colAlignment(c), grid.colDataType(c), shown);
            if (fixed)
                line += QStringLiteral(" BORDERCOLOR=") + ColorToHtml(grid.gridColorFixed());
            if (range.right() > c)
                line += QStringLiteral(" COLSPAN=") + QString::number(range.right() - c + 1);
            if (range.bottom() > r)
                line += QStringLiteral(" ROWSPAN=") + QString::number(range.bottom() - r + 1);
            line += '>';

            const QFont font = grid.cellFont(r, c);
            // Holds only what differs from the page's font. When it stays empty no FONT tag is
            // opened, and the closing tag further down hangs on the same test.
            QString fontAttrs;
            if (font.family() != grid.fontName())
                fontAttrs += QStringLiteral(" FACE=") + Q + font.family() + Q;
            const QColor fore = grid.cellForeColor(r, c);
            if (fore.isValid())
                fontAttrs += QStringLiteral(" COLOR=") + ColorToHtml(fore);
            else if (fixed)
                fontAttrs += QStringLiteral(" COLOR=") + ColorToHtml(grid.foreColorFixed());
            if (!fontAttrs.isEmpty())
                line += QStringLiteral("<FONT") + fontAttrs + '>';
            if (font.bold())
                line += QStringLiteral("<B>");
            if (font.italic())
                line += QStringLiteral("<I>");
            if (font.underline())
                line += QStringLiteral("<U>");

            QString cellText = shown;
            // A Boolean column shows "Y" for a number other than zero and a blank for zero or text
            // that is no number. Fixed cells keep their text, as it is a heading and no value.
            if (!fixed && grid.colDataType(c) == FlexGrid::TypeBoolean) {
                double number = 0;
                cellText = ReadNumber(shown, &number) && number != 0 ? QStringLiteral("Y") : QString();
            }
            cellText = HtmlEscape(cellText);
            // Added after escaping, or the ampersands of the indentation would be escaped
            // themselves. An outline level of 2 gives eight spaces.
            if (grid.outlineBar() != 0 && c == grid.outlineCol()) {
                if (grid.isSubtotal(r))
                    indent = QStringLiteral("&nbsp&nbsp&nbsp&nbsp").repeated(grid.rowOutlineLevel(r));
                cellText = indent + cellText;
            }
            line += cellText;
            if (font.bold())
                line += QStringLiteral("</B>");
            if (font.italic())
                line += QStringLiteral("</I>");
            if (font.underline())
                line += QStringLiteral("</U>");
            if (!fontAttrs.isEmpty())
                line += QStringLiteral("</FONT>");
            line += QStringLiteral("</TD>");
            lines << line;
        }
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</TABLE>") << QString() << QStringLiteral("</BODY>") << QStringLiteral("</HTML>")
          << QString() << QString();

    // Written whole or not at all, so a failed write leaves no half page behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppError(ErrorNumber::FileAccess, file.errorString(), QStringLiteral("ExportGridToHtml"));
    }
    // The result of write() needs no test here: QSaveFile remembers a write error and commit()
    // then fails. join() puts no break after the last line, so one is added.
    file.write(ToPageBytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    if (!file.commit())
        throw AppError(ErrorNumber::FileAccess, file.errorString(), QStringLiteral("ExportGridToHtml"));
}
