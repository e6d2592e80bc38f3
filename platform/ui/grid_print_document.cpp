/*
 * Turns a table into printed pages in units of its own, independent of the device. A layout
 * measures the texts at the full type size, lets GridPrintFit choose page orientation, scale and
 * bands of columns, then finds the row heights and splits the body rows into pages. Painting reads
 * those stored results and scales the units to the device, so nothing can be painted until layOut
 * has returned true. Pages run through all bands of one group of rows before the next group
 * begins.
 */
#include "platform/ui/grid_print_document.h"

#include "platform/ui/flex_grid_print_table.h"
#include "platform/ui/grid_print_fit.h"
#include "platform/ui/text_lines.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointUnits = GridPrintDocument::kUnitsPerInch / 72.0;
constexpr double kFullUnits = GridPrintDocument::kFullPoints * kPointUnits;
constexpr double kPaddingPerFontUnit = 0.3;  // beside a text, on each side
constexpr double kLineSpacing = 0.2;         // above and below a row's lines, of a line
constexpr double kWrapEms = 15;              // the narrowest a wrapped description gets
constexpr double kSlack = 1.015;             // for the rounding of any device's type
constexpr int kProgressRows = 2048;

// The printed type in document units, laid out without hinting so that its widths grow
// and shrink with its size on every device.
QFont printFont(double units, bool bold = false, bool italic = false, bool underline = false) {
    QFont font(QStringLiteral("Arial"));
    // The size is in pixels because one pixel stands for one document unit here; the painter's
    // scale turns it into device dots. It never falls below 1, as Qt refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(units))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QRectF inUnits(const QRectF& points) {
    return QRectF(points.x() * kPointUnits, points.y() * kPointUnits, points.width() * kPointUnits,
                  points.height() * kPointUnits);
}

// A cell's text as a layout takes it: its line breaks as line separators.
QString layoutText(QString text) {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    return text;
}

// Whether a text takes more than one line in that width.
bool wraps(const QString& text, const QFont& font, double width) {
    return text.contains(QLatin1Char('\n')) || QFontMetricsF(font).horizontalAdvance(text) > width;
}

// The text's lines at that width, lineHeight apart: broken between words, and inside a
// word only where a word alone is wider; or on one line when it fits. The layout is left
// ready to draw.
int layOutLines(QTextLayout& layout, double width, double lineHeight, bool wrap = true) {
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are placed by the caller's line height and not by their own, so bold and regular
        // cells of a row stay level with each other.
        line.setPosition(QPointF(0, lines * lineHeight));
        ++lines;
    }
    layout.endLayout();
    // An empty text still counts as one line, so a row never gets a height without a line.
    return std::max(1, lines);
}

QStringList wordsOf(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A heading on two lines at its best break between words: the wider line.
double twoLineWidth(const QFontMetricsF& fm, const QString& text) {
    const QStringList words = wordsOf(text);
    double best = WidestLineWidth(fm, text);
    // Tries every break between words and keeps the narrowest result. If "Total net amount"
    // measures 30 and 65 broken after the first word, but 50 and 45 after the second, the answer
    // is 50. A single word has no break and keeps its full width.
    for (int i = 1; i < words.size(); ++i)
        best = std::min(best, std::max(fm.horizontalAdvance(words.mid(0, i).join(QLatin1Char(' '))),
                                       fm.horizontalAdvance(words.mid(i).join(QLatin1Char(' ')))));
    return best;
}

}  // namespace

// What the measuring finds, at the full size, column by column of the printed ones.
struct GridPrintDocument::Measured {
    QList<int> columns;
    QList<GridPrintFit::Column> fit;
    std::vector<int> mayWrap;  // body rows with a text of several lines or spread over several columns
};

GridPrintDocument::GridPrintDocument(const PrintTable& table, QString heading)
    : table_(table), heading_(std::move(heading)) {}

// The document owns the table it wraps around the grid, and table_ is taken from it, so owned_
// must be initialised before table_. The wrapper holds the grid by reference: the grid must
// outlive the document.
GridPrintDocument::GridPrintDocument(const FlexGrid& grid, QString heading, QList<int> labelColumns)
    : owned_(std::make_unique<FlexGridPrintTable>(grid, std::move(labelColumns))), table_(*owned_),
      heading_(std::move(heading)) {}

GridPrintDocument::~GridPrintDocument() = default;

QSizeF GridPrintDocument::paperSize() const { return inUnits(layout_.fullRect(QPageLayout::Point)).size(); }

QRectF GridPrintDocument::paintRect() const { return inUnits(layout_.paintRect(QPageLayout::Point)); }

double GridPrintDocument::fontPoints() const { return fontUnits_ / kPointUnits; }

QFont GridPrintDocument::font() const { return printFont(fontUnits_); }

QFont GridPrintDocument::cellFont(int row, int col) const {
    const PrintTable::Look look = table_.look(row, col);
    return printFont(fontUnits_, look.bold, look.italic, look.underline);
}

// Gathers each column's widest texts at the full size; layOut scales them afterwards, so one pass
// serves every type size tried. Returns false when progress cancels.
bool GridPrintDocument::measure(Measured& m, const Progress& progress) const {
    const int n = int(m.columns.size());
    m.fit = QList<GridPrintFit::Column>(n);
    const QList<int> labels = table_.labelColumns();
    QList<int> rightAligned(n, 0), texts(n, 0);
    QList<bool> spaced(n, false);
    for (int i = 0; i < n; ++i) {
        m.fit[i].label = labels.contains(m.columns[i]);
        m.fit[i].hint = std::max(0.0, table_.widthHint(m.columns[i]));
    }
    // The four styles' metrics are built once, since making them anew for every cell would be slow
    // on long tables.
    const QFontMetricsF regular(printFont(kFullUnits)), bold(printFont(kFullUnits, true)),
        italic(printFont(kFullUnits, false, true)), boldItalic(printFont(kFullUnits, true, true));
    auto metrics = [&](int row, int col) -> const QFontMetricsF& {
        const PrintTable::Look look = table_.look(row, col);
        return look.bold ? (look.italic ? boldItalic : bold) : (look.italic ? italic : regular);
    };
    const int total = int(headingRows_.size() + bodyRows_.size());
    int done = 0;
    for (int row : headingRows_) {
        for (int i = 0; i < n; ++i) {
            const int c = m.columns[i];
            const QString text = table_.text(row, c);
            if (text.isEmpty() || table_.span(row, c).width() > 1)
                continue;  // a merged cell spreads over its columns
            const QFontMetricsF& fm = metrics(row, c);
            m.fit[i].heading = std::max(m.fit[i].heading, WidestLineWidth(fm, text) * kSlack);
            m.fit[i].headingWrapped = std::max(m.fit[i].headingWrapped, twoLineWidth(fm, text) * kSlack);
        }
        ++done;
    }
    for (int body = 0; body < int(bodyRows_.size()); ++body) {
        const int row = bodyRows_[size_t(body)];
        for (int i = 0; i < n; ++i) {
            const int c = m.columns[i];
            const QString text = table_.text(row, c);
            if (text.isEmpty())
                continue;
            const bool merged = table_.span(row, c).width() > 1;
            // Rows are visited in order, so a look at the last entry is enough to list each row
            // once and keep the list ascending.
            if ((merged || text.contains(QLatin1Char('\n'))) && (m.mayWrap.empty() || m.mayWrap.back() != body))
                m.mayWrap.push_back(body);
            if (merged)
                continue;  // a merged cell spreads over its columns
            m.fit[i].text = std::max(m.fit[i].text, WidestLineWidth(metrics(row, c), text) * kSlack);
            ++texts[i];
            // Decides with spaced whether a column may wrap: some text must hold a space and fewer
            // than half may be right-aligned. Of 100 texts, 49 right-aligned ones still allow
            // wrapping and 50 forbid it.
            rightAligned[i] += (table_.alignment(row, c) & Qt::AlignRight) ? 1 : 0;
            spaced[i] = spaced[i] || text.contains(QLatin1Char(' '));
        }
        if (++done % kProgressRows == 0 && progress && !progress(done, total))
            return false;
    }
    // Numbers and codes keep to one line; texts of words may wrap.
    for (int i = 0; i < n; ++i)
        m.fit[i].mayWrap = spaced[i] && 2 * rightAligned[i] < texts[i];
    // The last report always shows the full count, and it too can cancel.
    return !progress || progress(total, total);
}

// A second pass over the body rows, made for one column only and only when the fit needs it. A
// column without texts gets 0.
void GridPrintDocument::measureWords(Measured& m, int column) const {
    const int c = m.columns[column];
    const QFontMetricsF regular(printFont(kFullUnits)), bold(printFont(kFullUnits, true));
    double longest = 0;
    for (int row : bodyRows_) {
        const QString text = table_.text(row, c);
        if (text.isEmpty() || table_.span(row, c).width() > 1)
            continue;
        const QFontMetricsF& fm = table_.look(row, c).bold ? bold : regular;
        for (const QString& word : wordsOf(text))
            longest = std::max(longest, fm.horizontalAdvance(word) * kSlack);
    }
    m.fit[column].longestWord = longest;
}

bool GridPrintDocument::layOut(const QPageLayout& layout, const Progress& progress) {
    // Cleared first, so a layout that is cancelled halfway leaves a document of no pages instead
    // of one with partly filled lists.
    laidOut_ = false;
    layout_ = layout;
    bands_.clear();
    headingRows_.clear();
    bodyRows_.clear();
    bodyHeights_.clear();
    pageStarts_.clear();
    for (int r = 0; r < table_.rowCount(); ++r) {
        if (!table_.rowPrinted(r))
            continue;
        if (r < table_.headingRows())
            headingRows_ << r;
        else
            bodyRows_.push_back(r);
    }
    Measured m;
    m.columns = table_.columns();
    if (!measure(m, progress))
        return false;

    // The page as it is, and turned to landscape.
    QList<QPageLayout> pages{layout};
    // A portrait page may be turned if the fit prefers that; a landscape page is never turned to
    // portrait.
    if (layout.orientation() == QPageLayout::Portrait) {
        QPageLayout turned = layout;
        turned.setOrientation(QPageLayout::Landscape);
        pages << turned;
    }
    QList<double> rooms;
    for (const QPageLayout& page : pages)
        rooms << inUnits(page.paintRect(QPageLayout::Point)).width();
    GridPrintFit::Rules rules;
    rules.padding = kPaddingPerFontUnit * kFullUnits;
    rules.wrapMinimum = kWrapEms * kFullUnits;
    // Sizes go down by half a point from the full one and are stored as fractions of it. The tiny
    // allowance keeps the smallest size in the list despite rounding.
    for (double points = kFullPoints; points >= kSmallestPoints - 1e-9; points -= 0.5)
        rules.scales << points / kFullPoints;
    const int wrap = GridPrintFit::WrapColumn(m.fit);
    // Word widths are measured only if a column can wrap and the first page is too narrow without
    // wrapping.
    if (wrap >= 0 && !GridPrintFit::FitsWithoutWrapping(m.fit, rooms.first(), rules))
        measureWords(m, wrap);
    const GridPrintFit::Result fit = GridPrintFit::Fit(m.fit, rooms, rules);

    // The fit's room is an index into rooms, which was filled in the order of pages. From here on
    // paintRect() speaks of the chosen page, so the heading and the pages must be measured after
    // this.
    layout_ = pages.value(fit.room, layout);
    fontUnits_ = kFullUnits * fit.scale;
    padding_ = kPaddingPerFontUnit * fontUnits_;
    // Bold type may stand taller than regular, so the taller of the two serves for every line.
    lineHeight_ =
        std::max(QFontMetricsF(printFont(fontUnits_)).height(), QFontMetricsF(printFont(fontUnits_, true)).height());
    for (const GridPrintFit::Band& band : fit.bands) {
        Band b;
        for (int i : band.columns)
            b.columns << m.columns[i];
        b.widths = band.widths;
        bands_ << b;
    }

    // Rows taller than a line: those whose texts wrap in a column narrower than its
    // widest text or in merged cells, or hold line breaks.
    const double full = 2 * kPaddingPerFontUnit * kFullUnits;
    bool anyNarrow = false;
    for (Band& band : bands_)
        for (int i = 0; i < band.columns.size(); ++i) {
            const GridPrintFit::Column& measured = m.fit[m.columns.indexOf(band.columns[i])];
            // The full-size need is scaled to the chosen type: with a scale of 0.8, a widest text
            // of 100 and padding of 6 in all, a column under 84.8 is narrow.
            band.narrow << (band.widths[i] < fit.scale * (measured.text + full));
            anyNarrow = anyNarrow || band.narrow.last();
        }
    headingRowsHeight_ = 0;
    // The tallest height over all bands is added, so the heading rows take the same room on every
    // page.
    for (int row : headingRows_)
        headingRowsHeight_ += rowHeight(row);
    const double single = singleRowHeight();
    const int total = int(bodyRows_.size());
    // If no column is narrow, only the rows noted while measuring can be taller than one line, and
    // the others need no second look.
    const std::vector<int> tall = anyNarrow ? std::vector<int>() : m.mayWrap;
    const int count = anyNarrow ? total : int(tall.size());
    for (int k = 0; k < count; ++k) {
        const size_t i = size_t(anyNarrow ? k : tall[size_t(k)]);
        const double height = rowHeight(bodyRows_[i]);
        // The list stays empty while every row has the single height, which saves memory on long
        // tables. The first taller row fills it with that height for all, and readers take an
        // empty list to mean single rows throughout.
        if (height > single && bodyHeights_.empty())
            bodyHeights_.assign(bodyRows_.size(), float(single));
        if (!bodyHeights_.empty())
            bodyHeights_[i] = float(height);
        // The count is already full after measuring; this call only gives the user a chance to
        // cancel.
        if ((k + 1) % kProgressRows == 0 && progress && !progress(total, total))
            return false;
    }
    headingHeight_ = measureHeading();
    paginate();
    laidOut_ = true;
    return true;
}

double GridPrintDocument::rowHeight(int row, const Band& band) const {
    int lines = 1;
    for (int i = 0; i < band.columns.size(); ++i) {
        const int c = band.columns[i];
        const QRect span = table_.span(row, c);
        // A cell covered by a merged one to its left adds nothing. In a band's first column it is
        // kept, because the merged cell's start may lie in an earlier band and its text is shown
        // again here.
        if (span.left() != c && i > 0)
            continue;
        const QString text = table_.text(row, c);
        if (text.isEmpty())
            continue;
        double width = band.widths[i];
        for (int j = i + 1; j < band.columns.size() && band.columns[j] <= span.right(); ++j)
            width += band.widths[j];
        // A shortcut past the costly font work for cells that surely fit. Heading rows cannot use
        // it, since narrow is judged by the body texts alone.
        if (!band.narrow[i] && span.width() == 1 && !text.contains(QLatin1Char('\n')) && row >= table_.headingRows())
            continue;
        const QFont font = cellFont(row, c);
        const double inner = width - 2 * padding_;
        if (!wraps(text, font, inner))
            continue;
        QTextLayout layout(layoutText(text), font);
        lines = std::max(lines, layOutLines(layout, inner, lineHeight_));
    }
    // The spacing is added once per row and not per line: one line takes 1.4 line heights, three
    // lines take 3.4.
    return (lines + 2 * kLineSpacing) * lineHeight_;
}

double GridPrintDocument::singleRowHeight() const { return (1 + 2 * kLineSpacing) * lineHeight_; }

// The tallest of all bands counts, so a row is equally high on each of them and the pages of every
// band break at the same rows.
double GridPrintDocument::rowHeight(int row) const {
    double height = 0;
    for (const Band& band : bands_)
        height = std::max(height, rowHeight(row, band));
    return height;
}

void GridPrintDocument::paginate() {
    // The heading rows repeat on every page, so their height is taken off once here; the heading
    // paragraph only uses up room on the first page.
    const double room = paintRect().height() - headingRowsHeight_;
    const double single = singleRowHeight();
    double used = headingHeight_;
    // There is one start even without body rows, so a table of headings alone still gets a page.
    pageStarts_.push_back(0);
    for (size_t i = 0; i < bodyRows_.size(); ++i) {
        const double h = bodyHeights_.empty() ? single : bodyHeights_[i];
        // A page's first row is placed however tall it is, so no page starts without one. With a
        // room of 100, a heading of 30 and rows of 28, the third row would reach 114 and starts
        // page two; that page takes three rows, and the next start is row index 5.
        if (used + h > room && int(i) > pageStarts_.back()) {
            pageStarts_.push_back(int(i));
            used = 0;
        }
        used += h;
    }
}

double GridPrintDocument::measureHeading() const {
    if (heading_.isEmpty())
        return 0;
    QTextDocument doc;
    doc.setDefaultFont(printFont(kFullUnits));
    doc.setPlainText(heading_);
    doc.setTextWidth(paintRect().width());
    // The heading keeps the full type size whatever scale the fit chose, with a gap of one type
    // size below it. paintPage builds the same document, so a change to font or width must be made
    // in both.
    return doc.size().height() + kFullUnits;
}

int GridPrintDocument::rowPages() const { return laidOut_ ? int(pageStarts_.size()) : 0; }

int GridPrintDocument::pageCount() const { return rowPages() * int(bands_.size()); }

QList<int> GridPrintDocument::columnsOfPage(int page) const {
    // The range check also guards the modulo: without bands the page count is 0 and the division
    // is never reached. With two bands, page 5 shows band 1 of the third group of rows.
    return page >= 0 && page < pageCount() ? bands_[page % bands_.size()].columns : QList<int>();
}

QList<double> GridPrintDocument::columnWidthsOfPage(int page) const {
    return page >= 0 && page < pageCount() ? bands_[page % bands_.size()].widths : QList<double>();
}

QList<int> GridPrintDocument::bodyRowsOfPage(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    const size_t chunk = size_t(page / bands_.size());
    const int begin = pageStarts_[chunk];
    // A group ends where the next one starts, and the last one at the end of the body rows.
    const int end = chunk + 1 < pageStarts_.size() ? pageStarts_[chunk + 1] : int(bodyRows_.size());
    QList<int> rows;
    rows.reserve(std::max(0, end - begin));
    for (int i = begin; i < end; ++i)
        rows << bodyRows_[size_t(i)];
    return rows;
}

void GridPrintDocument::paintRow(QPainter& p, int row, double y, double height, const Band& band) const {
    double x = 0;
    const double spacing = lineHeight_ * kLineSpacing;
    for (int i = 0; i < band.columns.size(); ++i) {
        const int c = band.columns[i];
        const double left = x;
        // The position moves on before covered cells are skipped, so the cells after a merged one
        // keep their places.
        x += band.widths[i];
        const QRect span = table_.span(row, c);
        if (span.left() != c && i > 0)
            continue;  // covered by a merged cell to the left
        double width = band.widths[i];
        for (int j = i + 1; j < band.columns.size() && band.columns[j] <= span.right(); ++j)
            width += band.widths[j];
        const QRectF box(left, y, width, height);
        const PrintTable::Look look = table_.look(row, c);
        // The background goes first, or it would paint over the cell's border.
        if (look.back.isValid())
            p.fillRect(box, look.back);
        // A pen of width 0 draws one device pixel at any scale, so the lines stay thin on every
        // printer.
        p.setPen(QPen(table_.lineColor(), 0));
        p.drawRect(box);
        const QString text = table_.text(row, c);
        if (text.isEmpty())
            continue;
        p.setPen(look.fore.isValid() ? look.fore : QColor(Qt::black));
        const QFont font = printFont(fontUnits_, look.bold, look.italic, look.underline);
        const double inner = width - 2 * padding_;
        const Qt::Alignment align = table_.alignment(row, c) & Qt::AlignHorizontal_Mask;
        QTextLayout layout(layoutText(text), font);
        // Wrapping is off for a text that fits, so rounding cannot break it onto a second line
        // that its row has no height for.
        layOutLines(layout, inner, lineHeight_, wraps(text, font, inner));
        // Every line at the top of the row, so that the first lines of a row's cells
        // share their baseline.
        for (int l = 0; l < layout.lineCount(); ++l) {
            const QTextLine line = layout.lineAt(l);
            double dx = 0;
            // The shift comes from the line's own width: with 100 units inside and a line of 60, a
            // right-aligned line moves 40 and a centred one 20.
            if (align & Qt::AlignRight)
                dx = inner - line.naturalTextWidth();
            else if (align & Qt::AlignHCenter)
                dx = (inner - line.naturalTextWidth()) / 2;
            line.draw(&p, QPointF(left + padding_ + dx, y + spacing));
        }
    }
}

void GridPrintDocument::paintPage(QPainter& p, int page) const {
    if (page < 0 || page >= pageCount())
        return;
    const size_t chunk = size_t(page / bands_.size());
    const Band& band = bands_[page % bands_.size()];
    const double single = singleRowHeight();
    p.save();
    double y = 0;
    // The heading appears on the first group's page in every band, so the rows stand at the same
    // height on pages laid side by side.
    if (chunk == 0 && !heading_.isEmpty()) {
        QTextDocument doc;
        doc.setDefaultFont(printFont(kFullUnits));
        doc.setPlainText(heading_);
        doc.setTextWidth(paintRect().width());
        doc.drawContents(&p);
        y = headingHeight_;
    }
    for (int row : headingRows_) {
        const double h = rowHeight(row);
        paintRow(p, row, y, h, band);
        y += h;
    }
    const int begin = pageStarts_[chunk];
    const int end = chunk + 1 < pageStarts_.size() ? pageStarts_[chunk + 1] : int(bodyRows_.size());
    for (int i = begin; i < end; ++i) {
        const double h = bodyHeights_.empty() ? single : bodyHeights_[size_t(i)];
        paintRow(p, bodyRows_[size_t(i)], y, h, band);
        y += h;
    }
    p.restore();
}

void GridPrintDocument::render(QPagedPaintDevice& device) const {
    // The layout must be set before the painter begins, so that the first page already has the
    // chosen orientation.
    device.setPageLayout(layout_);
    QPainter p(&device);
    p.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
    for (int page = 0; page < pageCount(); ++page) {
        // Beginning to paint opens the first page, so new ones are asked for only between pages.
        if (page > 0)
            device.newPage();
        paintPage(p, page);
    }
}

bool GridPrintDocument::print(QPrinter& printer, const Progress& progress) const {
    // Only the orientation is handed over; paper and margins remain the printer's, so the document
    // should have been laid out for that printer's page.
    printer.setPageOrientation(layout_.orientation());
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
            // Cancelling after a page aborts the whole job and counts as a failure, as does a
            // painter that cannot begin.
            printer.abort();
            return false;
        }
    }
    return p.end();
}
