#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Checks a printout read back as lines (PdfLines) against the rows it should show, each
// row the texts of its cells. The rows are looked for in order, each on a line after the
// one before: a line that holds every non-empty text of the row whole. A text of several
// words may instead be wrapped over that line and the lines below it (its words whole
// and in order), as the printout wraps a long description.
//
// Returns an empty text when every row is found, else which row is missing, the text
// that is missing or cut and the line that came closest.
QString FindUnprintedRow(const QStringList& lines, const QList<QStringList>& rows);

// The same for a printout whose columns go on over further pages, each headed by the
// row's label cells (labels: their places in each row, the labels unique to a row): every
// other text of a row must stand whole on a line that holds all the row's labels whole.
QString FindUnprintedCell(const QStringList& lines, const QList<QStringList>& rows, const QList<int>& labels);

// How many lines hold every text of the row whole (a heading repeated on each page),
// its texts of several words allowed to be wrapped.
int CountPrintedRow(const QStringList& lines, const QStringList& row);
