/*
 * Shows a document's pages as one vertical strip measured in viewport pixels. Page size and stride
 * follow from the paper size, the zoom and the screen's DPI, and both the scroll ranges and the
 * painting use them, so a change of document, zoom or viewport size must recompute the ranges.
 * Painting turns the scroll position back into page numbers and draws just the sheets exposed. The
 * document is borrowed and must outlive its use here.
 */
#include "platform/ui/grid_print_preview.h"

#include "platform/ui/grid_print_document.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 16;  // pixels around and between the pages
}  // namespace

GridPrintPreview::GridPrintPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void GridPrintPreview::setDocument(const GridPrintDocument* document) {
    document_ = document;
    painted_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    // Asked for outright: a scroll bar already at 0 does not move and so repaints nothing.
    viewport()->update();
}

int GridPrintPreview::pageCount() const { return document_ ? document_->pageCount() : 0; }

void GridPrintPreview::setZoomFactor(double zoom) {
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    updateScrollBars();
    viewport()->update();
}

// At zoom 1 on a 96 dpi screen this is 96 / 720, so 7200 units (10 inches) take 960 pixels.
double GridPrintPreview::pixelsPerUnit() const { return zoom_ * logicalDpiX() / GridPrintDocument::kUnitsPerInch; }

QSize GridPrintPreview::pagePixels() const {
    if (!document_)
        return {};
    const QSizeF paper = document_->paperSize() * pixelsPerUnit();
    return QSize(int(std::ceil(paper.width())), int(std::ceil(paper.height())));
}

int GridPrintPreview::pageStride() const { return pagePixels().height() + kGap; }

int GridPrintPreview::currentPage() const {
    const int stride = pageStride();
    return stride > 0 ? std::min(pageCount() - 1, verticalScrollBar()->value() / stride) : 0;
}

void GridPrintPreview::showPage(int page) {
    verticalScrollBar()->setValue(std::clamp(page, 0, std::max(0, pageCount() - 1)) * pageStride());
}

void GridPrintPreview::updateScrollBars() {
    const QSize page = pagePixels();
    // Each stride holds the gap below its page; the extra one lies above the first.
    const int height = pageCount() * pageStride() + kGap;
    const int width = page.width() + 2 * kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void GridPrintPreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void GridPrintPreview::paintEvent(QPaintEvent* event) {
    if (!document_ || pageCount() == 0)
        return;
    QPainter p(viewport());
    const QSize page = pagePixels();
    const int stride = pageStride();
    const int top = verticalScrollBar()->value();
    const int left = std::max(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const QRect exposed = event->rect();
    // The gap below a page counts as that page's, as its shadow falls there. With stride 1000, top
    // 1000 and rows 0 to 599 exposed, first is 984 / 1000 = 0 and last is 1.
    const int first = std::max(0, (top + exposed.top() - kGap) / stride);
    const int last = std::min(pageCount() - 1, (top + exposed.bottom()) / stride);
    const double scale = pixelsPerUnit();
    const QPointF margin = document_->paintRect().topLeft() * scale;
    for (int i = first; i <= last; ++i) {
        const QRect sheet(left, kGap + i * stride - top, page.width(), page.height());
        p.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        p.fillRect(sheet, Qt::white);
        p.save();
        // Clipped while the painter still works in viewport pixels; the margin is already scaled,
        // so the move comes before the scaling.
        p.setClipRect(sheet);
        p.translate(QPointF(sheet.topLeft()) + margin);
        p.scale(scale, scale);
        document_->paintPage(p, i);
        p.restore();
        ++painted_;
    }
}
