#pragma once

#include "tests/support/pdf_text.h"

#include <QList>
#include <QString>
#include <QStringList>

// Checks a printout read back as rows of cells (ReadPrintedPages) against the rows it
// should show, each row the texts of its cells. A cell shows a text when its words, wrapped
// lines included, spell the text (spaces aside) and none runs over the cell's sides.

// The rows are looked for in order, each printed after the one before, every cell in its
// column. Returns an empty text when every row is found, else which row is missing and the
// printed row that came closest.
QString FindUnprintedRow(const PrintedPages& pdf, const QList<QStringList>& rows);

// The same for a printout whose columns go on over further pages, each headed by the
// row's label cells (labels: their places in each row): every other cell of a row must
// stand in its column on a printed row that begins with the row's labels.
QString FindUnprintedCell(const PrintedPages& pdf, const QList<QStringList>& rows, const QList<int>& labels);

// How many printed rows begin with cells that show these texts (a heading repeated on
// each page).
int CountPrintedRow(const QList<PrintedRow>& printed, const QStringList& row);

// The printed rows of one page.
QList<PrintedRow> RowsOfPage(const PrintedPages& pdf, int page);
