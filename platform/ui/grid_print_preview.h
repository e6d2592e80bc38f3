#pragma once

#include <QAbstractScrollArea>

class GridPrintDocument;

// The print preview of a laid-out grid document: its pages one below the other, each
// painted when it comes into view and forgotten when it leaves it, so a document of
// thousands of pages costs no more to look at than one of a single page.
class GridPrintPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridPrintPreview(QWidget* parent = nullptr);

    // The document shown (not owned; null shows nothing).
    void setDocument(const GridPrintDocument* document);
    int pageCount() const;
    // 1: the pages at their real size on the screen.
    void setZoomFactor(double zoom);
    // The first page in view, and scrolling to a page.
    int currentPage() const;
    void showPage(int page);
    // Pages painted since the document was set: only those that came into view.
    int pagesPainted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pixelsPerUnit() const;
    QSize pagePixels() const;
    int pageStride() const;  // a page and the gap below it
    void updateScrollBars();

    const GridPrintDocument* document_ = nullptr;
    double zoom_ = 1.0;
    int painted_ = 0;
};
