#pragma once

#include <QList>

// How the columns of a printed grid share the page, worked out from their measured texts
// alone. Lengths are in any one unit, measured at the full type size; they shrink with
// the type.
//
// Every column is as wide as its widest text, so nothing is ever cut. When the columns do
// not fit the page side by side, in this order: the headings wrap onto two lines; the
// wrap column (the widest column of words, a description) wraps its texts onto more
// lines; the type shrinks, down to the smallest size; the page turns to its second
// orientation (landscape) and all that is tried again; and last the columns go on over
// further pages of columns, each headed by the label columns. What room is left over
// goes to the columns that show narrower than in the grid.
namespace GridPrintFit {

struct Column {
    double text = 0;            // the widest text of its rows, on one line
    double heading = 0;         // its widest heading on one line
    double headingWrapped = 0;  // its widest heading on two lines (its longest word when of one)
    double longestWord = 0;     // the widest word of its rows (only asked of the wrap column)
    double hint = 0;            // its width as it shows
    bool label = false;         // names the row: heads every page of columns
    bool mayWrap = false;       // text of words, not a number
};

// Each band is one page's columns, left to right, with their widths.
struct Band {
    QList<int> columns;
    QList<double> widths;
};

struct Result {
    int room = 0;         // which of the rooms was used
    double scale = 1;     // of the full type size
    int wrapColumn = -1;  // the column that wraps its texts, or -1
    QList<Band> bands;    // one when the columns fit one page
};

struct Rules {
    double padding = 0;      // on each side of a text, at the full size
    double wrapMinimum = 0;  // the narrowest a wrapped column gets (at full size), but never below its longest word
    QList<double> scales;    // the type sizes tried, largest first, as shares of the full size
};

// The column the layout would wrap first: the widest one of words that is no label; -1
// when there is none.
int WrapColumn(const QList<Column>& columns);

// Fits the columns into the rooms (the widths of the page in its orientations, in the
// order to try). The wrap column's longestWord must be measured when
// NeedsLongestWord says so.
Result Fit(const QList<Column>& columns, const QList<double>& rooms, const Rules& rules);

// Whether the columns fit the first room at the full size without wrapping the wrap
// column (its words then need no measuring).
bool FitsWithoutWrapping(const QList<Column>& columns, double room, const Rules& rules);

}  // namespace GridPrintFit
