#include "platform/ui/grid_document.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/window_print.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

struct Layout {
    QList<int> cols;  // shown columns, in order
    QList<double> x;  // left edge of each shown column, device units
    QList<double> w;  // width of each shown column
    double rowHeight = 0;
};

Layout LayOut(const FlexGrid& grid, double pageWidth, double rowHeight) {
    Layout l;
    double total = 0;
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.isColumnHidden(c) && grid.columnWidth(c) > 0) {
            l.cols << c;
            total += grid.columnWidth(c);
        }
    const double scale = total > 0 ? pageWidth / total : 1.0;
    double x = 0;
    for (int c : l.cols) {
        l.x << x;
        l.w << grid.columnWidth(c) * scale;
        x += grid.columnWidth(c) * scale;
    }
    l.rowHeight = rowHeight;
    return l;
}

void PaintRow(QPainter& p, const FlexGrid& grid, const Layout& l, int row, double y, double dpiScale) {
    for (int i = 0; i < l.cols.size(); ++i) {
        const int c = l.cols.at(i);
        const QRect range = grid.mergedRange(row, c);
        if (range.left() != c && i > 0)
            continue;  // covered by a merged cell to the left
        double width = l.w.at(i);
        for (int j = i + 1; j < l.cols.size() && l.cols.at(j) <= range.right(); ++j)
            width += l.w.at(j);
        const QRectF box(l.x.at(i), y, width, l.rowHeight);
        QColor back = grid.cellBackColor(row, c);
        if (!back.isValid() && grid.isFixedCell(row, c))
            back = grid.backColorFixed();
        if (back.isValid())
            p.fillRect(box, back);
        p.setPen(grid.gridColor());
        p.drawRect(box);
        QColor fore = grid.cellForeColor(row, c);
        if (!fore.isValid())
            fore = grid.isFixedCell(row, c) ? grid.foreColorFixed() : QColor(Qt::black);
        p.setPen(fore);
        QFont f = grid.cellFont(row, c);
        f.setPointSizeF(p.font().pointSizeF());
        p.setFont(f);
        const QVariant align = grid.item(row, c) ? grid.item(row, c)->data(Qt::TextAlignmentRole) : QVariant();
        const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        const double pad = 3 * dpiScale;
        p.drawText(box.adjusted(pad, 0, -pad, 0), flags, grid.text(row, c));
    }
}

}  // namespace

void RenderGridDocument(QPagedPaintDevice& device, const QString& heading, const FlexGrid& grid) {
    QPainter p(&device);
    const QRectF page(0, 0, device.width(), device.height());
    const double dpiScale = device.logicalDpiY() / 96.0;
    QFont font(QStringLiteral("Arial"), 10);
    p.setFont(font);

    double y = 0;
    if (!heading.isEmpty()) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.documentLayout()->setPaintDevice(&device);
        doc.setPlainText(heading);
        doc.setTextWidth(page.width());
        doc.drawContents(&p);
        y = doc.size().height() + 10 * dpiScale;
    }

    const double rowHeight = QFontMetricsF(font, &device).height() * 1.4;
    const Layout l = LayOut(grid, page.width(), rowHeight);
    QList<int> fixed, body;
    for (int r = 0; r < grid.rows(); ++r) {
        if (grid.isRowHidden(r) || grid.rowHeight(r) == 0)
            continue;
        (r < grid.fixedRows() ? fixed : body) << r;
    }
    auto paintFixed = [&] {
        for (int r : fixed) {
            PaintRow(p, grid, l, r, y, dpiScale);
            y += rowHeight;
        }
    };
    paintFixed();
    for (int r : body) {
        if (y + rowHeight > page.height()) {
            device.newPage();
            y = 0;
            paintFixed();
        }
        PaintRow(p, grid, l, r, y, dpiScale);
        y += rowHeight;
    }
}

void SetUpReportPrinter(QPrinter& printer, const QString& pdfPath) {
    UseCurrentPrinter(printer, pdfPath);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.5, 1.0, 0.5, 1.0), QPageLayout::Inch);
}

void PreviewGrid(const FlexGrid& grid, const QString& heading, const QString& pdfPath, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, pdfPath);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { RenderGridDocument(*target, heading, grid); });
    dialog.exec();
}
