#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A printed table read back from a PDF by independent readers: poppler's pdftotext gives
// every word with its box, pdftocairo the rectangles drawn around the cells. Each word
// belongs to the cell its middle lies in; nothing depends on the spaces a layout text
// would guess between words, so the verdict holds whatever fonts the machine has.

struct PrintedCell {
    QRectF box;        // in points, from the page's top left
    QString text;      // its words in reading order, one space between them
    int lines = 0;     // lines of words the text takes
    bool cut = false;  // a word runs over the cell's sides, or the cell off the paper
};

struct PrintedRow {
    int page = 0;
    QList<PrintedCell> cells;  // left to right
};

// A word that lies in no cell.
struct PrintedWord {
    int page = 0;
    QRectF box;
    QString text;
};

struct PrintedPages {
    bool ok = false;
    QSizeF pageSize;  // of the first page, in points
    int pages = 0;
    QList<PrintedRow> rows;     // every row of cells, page by page, top to bottom
    QStringList titles;         // of each page: the words above its cells, lines joined by one space
    QList<PrintedWord> strays;  // the words in no cell and not above the cells: on no printout
};

// Reads the cells of every page, and the words outside them. A cell that does not lie
// inside the page less the margins (in points) counts as cut.
PrintedPages ReadPrintedPages(const QString& path, double sideMargin = 0, double verticalMargin = 0);

// The text without its spaces, as the matching compares it.
QString WithoutSpaces(const QString& text);
