#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <Qt>

// What a printout of a grid reads, whatever holds the grid: the printed text of each
// cell with its alignment and looks, the heading rows that head every page and the
// columns that name a row, which head every page of a table too wide for one.
class PrintTable {
public:
    struct Look {
        QColor back;  // invalid: none of its own
        QColor fore;  // invalid: black
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };

    virtual ~PrintTable() = default;

    virtual int rowCount() const = 0;
    virtual bool rowPrinted(int row) const = 0;
    // The columns that print, left to right as they show.
    virtual QList<int> columns() const = 0;
    // The first rows that head every page.
    virtual int headingRows() const = 0;
    // Printed columns that name a row (region, level, code): the first columns of every
    // page of columns.
    virtual QList<int> labelColumns() const = 0;

    virtual QString text(int row, int col) const = 0;
    virtual Qt::Alignment alignment(int row, int col) const = 0;
    virtual Look look(int row, int col) const = 0;
    // The block of cells a cell is merged into; the cell alone when none.
    virtual QRect span(int row, int col) const { return QRect(col, row, 1, 1); }
    // The column's width as it shows, in any unit: what the page's spare room follows.
    virtual double widthHint(int col) const = 0;
    virtual QColor lineColor() const { return QColor(192, 192, 192); }
};
