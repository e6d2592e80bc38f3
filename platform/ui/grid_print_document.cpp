#include "platform/ui/grid_print_document.h"

#include "platform/ui/flex_grid.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kPointUnits = GridPrintDocument::kUnitsPerInch / 72.0;
constexpr int kBodyFontUnits = 100;  // 10 points: the type of the printed report
constexpr int kSmallestFontUnits = 30;
constexpr double kRowSpacing = 1.4;
constexpr double kPaddingPerFontUnit = 0.3;
constexpr int kProgressRows = 2048;

// The type in document units, laid out without hinting so that its widths grow and
// shrink with its size on every device.
QFont sizedFont(QFont font, double units) {
    font.setPixelSize(std::max(1, int(std::lround(units))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont baseFont(double units) { return sizedFont(QFont(QStringLiteral("Arial")), units); }

QRectF inUnits(const QRectF& points) {
    return QRectF(points.x() * kPointUnits, points.y() * kPointUnits, points.width() * kPointUnits,
                  points.height() * kPointUnits);
}

}  // namespace

GridPrintDocument::GridPrintDocument(const FlexGrid& grid, QString heading)
    : grid_(grid), heading_(std::move(heading)) {}

QSizeF GridPrintDocument::paperSize() const { return inUnits(layout_.fullRect(QPageLayout::Point)).size(); }

QRectF GridPrintDocument::paintRect() const { return inUnits(layout_.paintRect(QPageLayout::Point)); }

double GridPrintDocument::fontPoints() const { return fontUnits_ / kPointUnits; }

QFont GridPrintDocument::font() const { return baseFont(fontUnits_); }

bool GridPrintDocument::layOut(const QPageLayout& layout, const Progress& progress) {
    laidOut_ = false;
    layout_ = layout;
    columns_.clear();
    widths_.clear();
    fixedRows_.clear();
    bodyRows_.clear();
    for (int c = 0; c < grid_.cols(); ++c)
        if (!grid_.isColumnHidden(c) && grid_.colWidth(c) > 0)
            columns_ << c;
    for (int r = 0; r < grid_.rows(); ++r) {
        if (grid_.isRowHidden(r) || grid_.rowHeight(r) == 0)
            continue;
        if (r < grid_.fixedRows())
            fixedRows_ << r;
        else
            bodyRows_.push_back(r);
    }
    const int n = int(columns_.size());

    // The widest text of every column at the body's size, bold as the headings are.
    QFont bold = baseFont(kBodyFontUnits);
    bold.setBold(true);
    const QFontMetricsF boldMeasure(bold);
    QList<double> widest(n, 0);
    QStringList widestText(n);
    const int total = int(fixedRows_.size() + bodyRows_.size());
    int done = 0;
    auto measureRow = [&](int row) {
        for (int i = 0; i < n; ++i) {
            const int c = columns_[i];
            const QRect range = grid_.mergedRange(row, c);
            if (range.width() > 1)
                continue;  // a merged cell spreads over its columns
            const QString text = grid_.text(row, c);
            if (text.isEmpty())
                continue;
            const double w = boldMeasure.horizontalAdvance(text);
            if (w > widest[i]) {
                widest[i] = w;
                widestText[i] = text;
            }
        }
    };
    for (int row : fixedRows_)
        measureRow(row), ++done;
    for (int row : bodyRows_) {
        measureRow(row);
        if (++done % kProgressRows == 0 && progress && !progress(done, total))
            return false;
    }
    if (progress && !progress(total, total))
        return false;

    // The type shrinks until the widest texts fit side by side; each is measured again at
    // the size it will print.
    const double room = paintRect().width();
    auto naturalWidths = [&](double fontUnits) {
        QFont f = baseFont(fontUnits);
        f.setBold(true);
        const QFontMetricsF fm(f);
        const double pad = kPaddingPerFontUnit * fontUnits;
        QList<double> w(n);
        for (int i = 0; i < n; ++i)
            w[i] = (widestText[i].isEmpty() ? 0 : fm.horizontalAdvance(widestText[i])) + 2 * pad + 1;
        return w;
    };
    auto sum = [](const QList<double>& w) { return std::accumulate(w.begin(), w.end(), 0.0); };
    fontUnits_ = kBodyFontUnits;
    QList<double> natural = naturalWidths(fontUnits_);
    if (sum(natural) > room) {
        fontUnits_ = std::max<double>(kSmallestFontUnits, std::floor(fontUnits_ * room / sum(natural)));
        natural = naturalWidths(fontUnits_);
        while (sum(natural) > room && fontUnits_ > kSmallestFontUnits) {
            fontUnits_ -= 1;
            natural = naturalWidths(fontUnits_);
        }
    }
    // The room left over goes to the columns by their widths in the grid.
    const double spare = std::max(0.0, room - sum(natural));
    double gridTotal = 0;
    for (int c : columns_)
        gridTotal += grid_.colWidth(c);
    widths_ = natural;
    for (int i = 0; i < n; ++i)
        widths_[i] += gridTotal > 0 ? spare * grid_.colWidth(columns_[i]) / gridTotal : spare / n;

    padding_ = kPaddingPerFontUnit * fontUnits_;
    rowHeight_ = QFontMetricsF(baseFont(fontUnits_)).height() * kRowSpacing;
    headingHeight_ = measureHeading();
    laidOut_ = true;
    return true;
}

double GridPrintDocument::measureHeading() const {
    if (heading_.isEmpty())
        return 0;
    QTextDocument doc;
    doc.setDefaultFont(baseFont(kBodyFontUnits));
    doc.setPlainText(heading_);
    doc.setTextWidth(paintRect().width());
    return doc.size().height() + kBodyFontUnits;
}

int GridPrintDocument::rowsPerPage() const {
    const double room = paintRect().height() - double(fixedRows_.size()) * rowHeight_;
    return std::max(1, int(room / rowHeight_));
}

int GridPrintDocument::rowsOnFirstPage() const {
    const double room = paintRect().height() - headingHeight_ - double(fixedRows_.size()) * rowHeight_;
    return std::max(1, int(room / rowHeight_));
}

int GridPrintDocument::pageCount() const {
    if (!laidOut_)
        return 0;
    const int rows = int(bodyRows_.size());
    const int first = rowsOnFirstPage();
    if (rows <= first)
        return 1;
    const int per = rowsPerPage();
    return 1 + (rows - first + per - 1) / per;
}

QList<int> GridPrintDocument::bodyRowsOfPage(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    const int first = rowsOnFirstPage();
    const int begin = page == 0 ? 0 : first + (page - 1) * rowsPerPage();
    const int end = std::min<int>(int(bodyRows_.size()), page == 0 ? first : begin + rowsPerPage());
    QList<int> rows;
    rows.reserve(std::max(0, end - begin));
    for (int i = begin; i < end; ++i)
        rows << bodyRows_[size_t(i)];
    return rows;
}

void GridPrintDocument::paintRow(QPainter& p, int row, double y) const {
    double x = 0;
    for (int i = 0; i < columns_.size(); ++i) {
        const int c = columns_[i];
        const double left = x;
        x += widths_[i];
        const QRect range = grid_.mergedRange(row, c);
        if (range.left() != c && i > 0)
            continue;  // covered by a merged cell to the left
        double width = widths_[i];
        for (int j = i + 1; j < columns_.size() && columns_[j] <= range.right(); ++j)
            width += widths_[j];
        const QRectF box(left, y, width, rowHeight_);
        QColor back = grid_.cellBackColor(row, c);
        if (!back.isValid() && grid_.isFixedCell(row, c))
            back = grid_.backColorFixed();
        if (back.isValid())
            p.fillRect(box, back);
        p.setPen(QPen(grid_.gridColor(), 0));
        p.drawRect(box);
        const QString text = grid_.text(row, c);
        if (text.isEmpty())
            continue;
        QColor fore = grid_.cellForeColor(row, c);
        if (!fore.isValid())
            fore = grid_.isFixedCell(row, c) ? grid_.foreColorFixed() : QColor(Qt::black);
        p.setPen(fore);
        p.setFont(sizedFont(grid_.cellFont(row, c), fontUnits_));
        const QVariant align = grid_.item(row, c) ? grid_.item(row, c)->data(Qt::TextAlignmentRole) : QVariant();
        const int flags =
            (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine;
        p.drawText(box.adjusted(padding_, 0, -padding_, 0), flags, text);
    }
}

void GridPrintDocument::paintPage(QPainter& p, int page) const {
    if (page < 0 || page >= pageCount())
        return;
    p.save();
    double y = 0;
    if (page == 0 && !heading_.isEmpty()) {
        QTextDocument doc;
        doc.setDefaultFont(baseFont(kBodyFontUnits));
        doc.setPlainText(heading_);
        doc.setTextWidth(paintRect().width());
        doc.drawContents(&p);
        y = headingHeight_;
    }
    for (int row : fixedRows_) {
        paintRow(p, row, y);
        y += rowHeight_;
    }
    for (int row : bodyRowsOfPage(page)) {
        paintRow(p, row, y);
        y += rowHeight_;
    }
    p.restore();
}

void GridPrintDocument::render(QPagedPaintDevice& device) const {
    QPainter p(&device);
    p.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0)
            device.newPage();
        paintPage(p, page);
    }
}

bool GridPrintDocument::print(QPrinter& printer, const Progress& progress) const {
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.scale(printer.logicalDpiX() / kUnitsPerInch, printer.logicalDpiY() / kUnitsPerInch);
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        paintPage(p, page);
        if (progress && !progress(page + 1, pages)) {
            printer.abort();
            return false;
        }
    }
    return p.end();
}
