#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class FlexGrid;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// A grid as it now stands (its shown rows and columns, colours, fonts, alignments and
// merged cells) under a heading paragraph, laid out on pages. Laying out measures every
// shown cell once and fits the columns to the page width: each column is at least as
// wide as its widest heading or value, the room left over goes to the columns by their
// widths in the grid, and when the values do not fit side by side the type shrinks
// until they do, so nothing is ever cut. The fixed rows repeat on every page.
//
// Pages are painted when they are shown or printed, one at a time: the document keeps
// only the list of shown rows and the column widths, whatever the number of pages. It
// reads the grid when it paints, so the grid must outlive it unchanged.
class GridPrintDocument {
public:
    // Called while laying out and printing with the work done and the whole; answers
    // false to stop (the user cancelled).
    using Progress = std::function<bool(int done, int total)>;
    // Lengths are in units of a tenth of a point (1/720 inch).
    static constexpr double kUnitsPerInch = 720.0;

    GridPrintDocument(const FlexGrid& grid, QString heading);

    // False when cancelled; the document then has no pages.
    bool layOut(const QPageLayout& layout, const Progress& progress = {});

    int pageCount() const;
    const QPageLayout& pageLayout() const { return layout_; }  // the one last laid out on
    QSizeF paperSize() const;                                  // the whole sheet
    QRectF paintRect() const;                                  // the part inside the margins, on the sheet
    double fontPoints() const;  // the size of the type, shrunk where the columns needed it
    QFont font() const;         // the body's type, sized in units
    // The grid's columns that print, and their widths.
    const QList<int>& columns() const { return columns_; }
    const QList<double>& columnWidths() const { return widths_; }
    // The room between a cell's edge and its text.
    double padding() const { return padding_; }
    // The grid rows printed on a page below its fixed rows, in order.
    QList<int> bodyRowsOfPage(int page) const;

    // Paints one page; the painter's unit is the document's, its origin the top left of
    // the paint rectangle.
    void paintPage(QPainter& painter, int page) const;
    // Prints every page on the printer (or into its PDF file); false when cancelled.
    bool print(QPrinter& printer, const Progress& progress = {}) const;
    // Paints every page on any paged device (a PDF writer) in its own page layout.
    void render(QPagedPaintDevice& device) const;

private:
    void paintRow(QPainter& p, int row, double y) const;
    double measureHeading() const;
    int rowsOnFirstPage() const;
    int rowsPerPage() const;

    const FlexGrid& grid_;
    QString heading_;
    QPageLayout layout_;
    double fontUnits_ = 100;  // 10 points
    double rowHeight_ = 0;
    double padding_ = 0;
    double headingHeight_ = 0;
    QList<int> columns_;
    QList<double> widths_;
    QList<int> fixedRows_;
    std::vector<int> bodyRows_;
    bool laidOut_ = false;
};
