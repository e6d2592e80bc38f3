#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// A PDF read back by an independent reader (poppler's pdftotext and pdfinfo).
struct PdfText {
    bool ok = false;
    QSizeF pageSize;    // of the first page, in points
    QStringList pages;  // the text of each page, its lines laid out as printed ("-layout")
};

// Reads the text of every page, keeping only what lies inside the page less the margins
// (in points): a glyph that runs into a margin or off the paper is not read.
PdfText ReadPdfText(const QString& path, double sideMargin = 0, double verticalMargin = 0);

// The lines of every page, in order, without the empty ones.
QStringList PdfLines(const PdfText& pdf);

// Whether text stands whole on the line: its characters in order, neither end joined to
// another printed character (so "00.56" is not found in "100.56", nor "11.01.1_01" in
// "11.01.1_01a"). The reader guesses the spaces from the gaps between letters, so one
// space more or less between two characters is no difference.
bool HasWholeText(const QString& line, const QString& text);

// The text without its spaces, as such matching compares it.
QString WithoutSpaces(const QString& text);
