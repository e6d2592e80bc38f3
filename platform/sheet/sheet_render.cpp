/*
 * Paints one sheet onto a paged device and settles what text a cell shows in a given width.
 * RenderSheet picks the cell area, leaves out hidden and zero-size rows and columns, cuts the rest
 * into page runs and paints each page row by row. It gets texts from TextInRoom and asks RunsOn
 * whether a text may pass its cell's right edge; RunOnSource answers the same question from the
 * empty cell's side. Layout is reckoned in points and turned into device units only for drawing
 * and measuring.
 */
#include "platform/sheet/sheet_render.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_model.h"
#include "platform/ui/number_format.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// A column of 1/256 characters in points: 7 pixels a character and 5 of padding, at 96 pixels an inch.
double ColumnPoints(int width256) { return width256 <= 0 ? 0 : (width256 / 256.0 * 7 + 5) * 0.75; }

// Splits lines of the given sizes into runs that fit a page length.
QList<QList<int>> Pages(const QList<int>& lines, const QList<double>& sizes, double room) {
    QList<QList<int>> pages(1);
    double used = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // A line longer than the whole page still goes on a page of its own, and the emptiness
        // test keeps a blank page from coming before it. With room 500, sizes 300, 300, 200 give
        // two pages: 600 is too much, but 300 + 200 just fits.
        if (used + sizes[i] > room && !pages.last().isEmpty()) {
            pages.append(QList<int>());
            used = 0;
        }
        pages.last().append(lines[i]);
        used += sizes[i];
    }
    return pages;
}

// How far left a text is looked for that runs on into an empty cell.
constexpr int RunOnReach = 64;

}  // namespace

// The room must be in the units of the metrics. Only numbers are fitted; other values come back
// whole, however narrow the cell.
QString TextInRoom(const SheetBook& book, int sheet, int row, int col, double room, const QFontMetricsF& metrics) {
    const QVariant v = book.value(sheet, row, col);
    const QString text = book.text(sheet, row, col);
    if (!IsNumberValue(v))
        return SheetModel::shownText(text);
    const auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; };
    const QString format = book.format(sheet, row, col).numberFormat;
    // General numbers are fitted from the value itself, so the ready text is not used; under
    // another format the text shows whole or gives way to NoRoomText.
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return FittedGeneralNumber(v.toDouble(), fits);
    return fits(text) ? text : NoRoomText(fits);
}

bool RunsOn(const SheetBook& book, int sheet, int row, int col) {
    const QVariant v = book.value(sheet, row, col);
    // The mask drops the vertical flags, which would otherwise spoil the comparison.
    return v.typeId() == QMetaType::QString &&
           (SheetModel::alignmentOf(book.format(sheet, row, col), v) & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

// Columns count from 1, so 0 can stand for no source. It does not measure whether the text is long
// enough to get here.
int RunOnSource(const SheetBook& book, int sheet, int row, int col) {
    const SheetData& s = book.sheet(sheet);
    if (s.value(row, col).isValid())
        return 0;
    // The nearest filled cell decides alone, since it blocks whatever lies further left. From
    // column 70 the search covers 69 down to 6.
    for (int c = col - 1; c >= 1 && c >= col - RunOnReach; --c)
        if (s.value(row, c).isValid())
            return RunsOn(book, sheet, row, c) ? c : 0;
    return 0;
}

// Returns the number of pages painted; on 0 no painter was opened on the device.
int RenderSheet(QPagedPaintDevice& device, const SheetBook& book, int sheet) {
    const SheetData& s = book.sheet(sheet);
    CellRange area = s.printArea;
    int lastRow = 0, lastCol = 0;
    s.usedExtent(&lastRow, &lastCol);
    if (area.isEmpty()) {
        if (lastRow == 0)
            return 0;
        area = {1, 1, lastRow, lastCol};
    } else {
        // Trims a print area to the used cells but keeps its first row: rows 1 to 1000 with 40
        // used end at 40, while rows 50 to 60 end at 50.
        area.row2 = std::min(area.row2, std::max(lastRow, area.row1));
        area.col2 = std::min(area.col2, std::max(lastCol, area.col1));
    }
    QList<int> cols, rows;
    QList<double> widths, heights;
    for (int c = area.col1; c <= area.col2; ++c)
        if (!s.hiddenCols.contains(c) && s.colWidth(c) > 0) {
            // Numbers and sizes must grow together, as Pages pairs them by index.
            cols << c;
            widths << ColumnPoints(s.colWidth(c));
        }
    for (int r = area.row1; r <= area.row2; ++r)
        if (!s.hiddenRows.contains(r) && s.rowHeight(r) > 0) {
            rows << r;
            // Row heights are in twentieths of a point, so 300 is 15 points.
            heights << s.rowHeight(r) / 20.0;
        }
    if (cols.isEmpty() || rows.isEmpty())
        return 0;

    QPainter p(&device);
    const double unit = device.logicalDpiX() / 72.0;  // device units a point
    const double pageWidth = device.width() / unit, pageHeight = device.height() / unit;
    const QList<QList<int>> colPages = Pages(cols, widths, pageWidth);
    const QList<QList<int>> rowPages = Pages(rows, heights, pageHeight);
    int pages = 0;
    // All rows of the first column run are printed before the next columns: 2 column runs and 3
    // row runs make 6 pages.
    for (const QList<int>& colPage : colPages)
        for (const QList<int>& rowPage : rowPages) {
            // The painter starts on the first page, so only later ones need a new one.
            if (pages++ > 0)
                device.newPage();
            double y = 0;
            for (int r : rowPage) {
                const double h = s.rowHeight(r) / 20.0;
                double x = 0;
                // Cells first, then their texts, so that a text running on stays above the
                // empty cells it crosses.
                for (int c : colPage) {
                    const double w = ColumnPoints(s.colWidth(c));
                    const QRectF box(x * unit, y * unit, w * unit, h * unit);
                    const CellFormat f = book.format(sheet, r, c);
                    if (f.fill.isValid())
                        p.fillRect(box, f.fill);
                    p.setPen(QColor(0xD0, 0xD0, 0xD0));
                    p.drawRect(box);
                    x += w;
                }
                x = 0;
                for (qsizetype i = 0; i < colPage.size(); ++i) {
                    const int c = colPage.at(i);
                    const double w = ColumnPoints(s.colWidth(c));
                    const QVariant v = s.value(r, c);
                    if (v.isValid()) {
                        // A text running on reaches across the empty cells to its right.
                        double reach = w;
                        // The reach ends at the first filled cell or the last column of this page.
                        if (RunsOn(book, sheet, r, c))
                            for (qsizetype j = i + 1; j < colPage.size() && !s.value(r, colPage.at(j)).isValid(); ++j)
                                reach += ColumnPoints(s.colWidth(colPage.at(j)));
                        const QRectF box(x * unit, y * unit, reach * unit, h * unit);
                        const CellFormat f = book.format(sheet, r, c);
                        const QFont font = SheetModel::fontOf(f);
                        p.setFont(font);
                        const QColor colour = SheetModel::colorOf(f, v);
                        p.setPen(colour.isValid() ? colour : QColor(Qt::black));
                        const double pad = 2 * unit;
                        // The room is the cell's own width less 2 points a side, even for a text
                        // running on, because only numbers are fitted and they never run on. The
                        // font is measured for the device to match.
                        const QString text =
                            TextInRoom(book, sheet, r, c, (w - 4) * unit, QFontMetricsF(font, &device));
                        p.drawText(box.adjusted(pad, 0, -pad, 0), int(SheetModel::alignmentOf(f, v)), text);
                    }
                    x += w;
                }
                y += h;
            }
        }
    return pages;
}
