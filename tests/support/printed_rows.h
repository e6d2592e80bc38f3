#pragma once

#include "tests/support/pdf_text.h"

#include <QList>
#include <QString>
#include <QStringList>

// Checks a printout read back as rows of cells (ReadPrintedPages) against the rows it
// should show, each row the texts of its cells. A cell shows a text when its words, wrapped
// lines included, spell the text (spaces aside) and none runs over the cell's sides. A
// printout shows nothing else: a word in no cell (but for the title above the cells) fails
// either check, as does a printed row that is none of the rows or one printed again.

// The printout is the rows in order, each printed once and whole, every cell in its
// column; every page begins with the first headings rows (the heading repeated on each
// page), and no other row is printed. Returns an empty text when it is, else the first
// difference: a row missing or not whole, and what was printed in its place.
QString FindMisprintedRow(const PrintedPages& pdf, const QList<QStringList>& rows, qsizetype headings = 0);

// The same for a printout whose columns go on over further pages, each headed by the
// row's label cells (labels: their places in each row): each printed row begins with the
// labels of one of the rows and goes on with the next of its other cells, in their order,
// so that every cell is printed once, whole and in its column. Every page begins with the
// first headings rows, with the columns the page's other rows print.
QString FindMisprintedCell(const PrintedPages& pdf, const QList<QStringList>& rows, const QList<int>& labels,
                           qsizetype headings = 0);

// The printed rows of one page.
QList<PrintedRow> RowsOfPage(const PrintedPages& pdf, int page);
