#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

class FlexGrid;
struct PriceHistoryRow;

// The columns of the price history grid: the left row mark, an observation's number
// (row minus 5) with its note picture, its date, its price and its change (with the
// right row mark).
namespace PriceHistoryCol {
enum : int { Mark = 0, Obs, Date, Price, Change, Count };
}

// The rows of the grid's header block. Each holds its label over the first three
// columns and its value from the price column on; the threshold stands alone in the
// change column of its row.
namespace PriceHistoryHeaderRow {
enum : int { OutletID = 0, OutletName, OutletSN, Code, Threshold, Headings };
}

// The grid of the price history editor: the header block naming the outlet and the
// product and holding the threshold, the headings, and one observation a row from
// FirstRow on.
namespace PriceHistoryGrid {

constexpr int FirstRow = 6;
constexpr int ObservationHeight = 23;  // 340 twips
constexpr int AddedRowHeight = 23;     // 350 twips

inline const QColor kHeaderBack(192, 192, 255);
inline const QColor kHeaderText(0, 0, 192);
inline const QColor kThresholdText(192, 0, 0);
inline const QColor kHeadingBack(255, 128, 0);
inline const QColor kHeadingText(128, 0, 0);
inline const QColor kOddRowBack(240, 240, 240);

// The header block's values, each shown with one trailing blank.
struct Header {
    QString outletID;
    QString outletName;
    QString estSN;
    QString code;
    QString threshold;  // shown as it is
};

// Empties the grid and lays out the header block and the headings.
void setUp(FlexGrid& grid, const Header& header);
// Appends one observation below the last row, grey on odd rows.
void appendObservation(FlexGrid& grid, const PriceHistoryRow& row);
// Height and alignments of an observation row.
void shapeRow(FlexGrid& grid, int row, int height);
// The date a row's date cell holds; invalid when it holds none.
QDate cellDate(const FlexGrid& grid, int row);

}  // namespace PriceHistoryGrid

// A price cell's number: "n.a." and texts that are no number give false.
bool ReadPriceCell(const QVariant& cell, double* price);
