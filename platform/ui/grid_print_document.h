#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FlexGrid;
class PrintTable;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// A table (its shown rows and columns, colours, fonts, alignments and merged cells) under
// a heading paragraph, laid out on pages. Laying out measures every printed text once,
// in the printed type, and gives each column the width of its widest text, so that no
// text is ever cut. Columns that do not fit the page make the headings wrap, then the
// widest column of words (a description) wrap onto more lines, then the type shrink (not
// below kSmallestPoints), then the page turn to landscape, and last go on over further
// pages of columns, each headed by the columns that name the rows. The heading rows head
// every page.
//
// Pages are painted when they are shown or printed, one at a time: the document keeps
// only the list of printed rows, their heights and the column widths, whatever the
// number of pages. It reads the table when it paints, so the table must outlive it
// unchanged.
class GridPrintDocument {
public:
    // Called while laying out and printing with the work done and the whole; answers
    // false to stop (the user cancelled).
    using Progress = std::function<bool(int done, int total)>;
    // Lengths are in units of a tenth of a point (1/720 inch).
    static constexpr double kUnitsPerInch = 720.0;
    // The printed type: full size, and the smallest it shrinks to (still readable).
    static constexpr double kFullPoints = 10.0;
    static constexpr double kSmallestPoints = 6.0;

    // A table the caller keeps.
    GridPrintDocument(const PrintTable& table, QString heading);
    // A grid as it now stands; labelColumns name its rows (none given: its fixed columns
    // that show, else its first printed column).
    GridPrintDocument(const FlexGrid& grid, QString heading, QList<int> labelColumns = {});
    ~GridPrintDocument();

    // Lays the table out on pages of that layout, or of the layout turned to landscape
    // when only that fits the columns. False when cancelled; the document then has no
    // pages.
    bool layOut(const QPageLayout& layout, const Progress& progress = {});

    int pageCount() const;
    const QPageLayout& pageLayout() const { return layout_; }  // the one laid out on, turned if need be
    QSizeF paperSize() const;                                  // the whole sheet
    QRectF paintRect() const;                                  // the part inside the margins, on the sheet
    double fontPoints() const;  // the size of the type, shrunk where the columns needed it
    QFont font() const;         // the body's type, sized in units
    // Pages of columns side by side (1 when every column fits one page); the pages go
    // across, then down: page p holds the columns of band p % columnBands().
    int columnBands() const { return int(bands_.size()); }
    // The table's columns printed on a page, left to right, and their widths.
    QList<int> columnsOfPage(int page) const;
    QList<double> columnWidthsOfPage(int page) const;
    // The room between a cell's edge and its text.
    double padding() const { return padding_; }
    // The table rows printed on a page below its heading rows, in order.
    QList<int> bodyRowsOfPage(int page) const;

    // Paints one page; the painter's unit is the document's, its origin the top left of
    // the paint rectangle.
    void paintPage(QPainter& painter, int page) const;
    // Prints every page on the printer (or into its PDF file), turning its page as the
    // layout did; false when cancelled or when the printer cannot be painted on.
    bool print(QPrinter& printer, const Progress& progress = {}) const;
    // Paints every page on any paged device (a PDF writer), its page turned likewise.
    void render(QPagedPaintDevice& device) const;

private:
    struct Band {
        QList<int> columns;
        QList<double> widths;
        QList<bool> narrow;  // narrower than its widest text: its texts may wrap
    };
    struct Measured;
    bool measure(Measured& m, const Progress& progress) const;
    void measureWords(Measured& m, int column) const;
    double rowHeight(int row, const Band& band) const;
    double rowHeight(int row) const;
    double singleRowHeight() const;
    void paginate();
    int rowPages() const;
    void paintRow(QPainter& p, int row, double y, double height, const Band& band) const;
    double measureHeading() const;
    QFont cellFont(int row, int col) const;

    std::unique_ptr<PrintTable> owned_;
    const PrintTable& table_;
    QString heading_;
    QPageLayout layout_;
    double fontUnits_ = 100;  // kFullPoints
    double lineHeight_ = 0;
    double padding_ = 0;
    double headingHeight_ = 0;
    QList<Band> bands_;
    QList<int> headingRows_;
    double headingRowsHeight_ = 0;
    std::vector<int> bodyRows_;
    std::vector<float> bodyHeights_;  // of rows taller than one line; empty when none is
    std::vector<int> pageStarts_;     // index into bodyRows_ of each page of rows
    bool laidOut_ = false;
};
