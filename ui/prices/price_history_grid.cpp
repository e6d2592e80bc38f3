/*
 * Lays out the price history grid, fills it and reads dates and prices back from its cells. setUp
 * clears the grid and writes the header block and the column headings, so it has to run before
 * appendObservation, which adds each observation at the bottom. shapeRow gives a row its alignment
 * and height, for appended rows and for one inserted elsewhere. The two readers accept a cell that
 * holds text as well as one that holds a typed value.
 */
#include "ui/prices/price_history_grid.h"

#include "engine/store/query_result.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/date_texts.h"
#include "ui/prices/price_history_rows.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/note_pictures.h"

namespace PriceHistoryGrid {
namespace {

constexpr int kHeaderHeight = 25;  // 370 twips

}  // namespace

void setUp(FlexGrid& g, const Header& header) {
    g.setEnabled(true);
    g.setVisible(true);
    g.clearGrid();
    // With no fixed rows the header block consists of ordinary cells, and code that walks the
    // observations must start at FirstRow.
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(FirstRow);
    g.setCols(PriceHistoryCol::Count);
    const int widths[] = {15, 53, 147, 140, 140};  // 220, 800, 2200, 2100, 2100 twips
    for (int c = 0; c < PriceHistoryCol::Count; ++c)
        g.setColumnWidth(c, widths[c]);
    g.setExtendLastCol(false);
    const QString labels[] = {QStringLiteral("Outlet ID:"), QStringLiteral("Outlet Name:"),
                              QStringLiteral("Outlet SN:"), QStringLiteral("Product Code:"),
                              QStringLiteral("Validation: ")};
    const QString values[] = {header.outletID, header.outletName, header.estSN, header.code};
    using namespace PriceHistoryCol;
    const int threshold = PriceHistoryHeaderRow::Threshold;
    for (int r = 0; r <= threshold; ++r) {
        // The label is written to each column that the merge below joins.
        for (int c = Mark; c < Price; ++c)
            g.setValue(r, c, labels[r]);
        g.mergeCells(r, Mark, 1, Price - Mark);
        // The threshold row has a label but no entry in values, so this test also keeps the index
        // inside the array.
        if (r < threshold) {
            g.setValue(r, Price, values[r] + QLatin1Char(' '));
            g.setValue(r, Change, values[r] + QLatin1Char(' '));
            g.mergeCells(r, Price, 1, Change - Price + 1);
        }
    }
    g.setValue(threshold, Price, QStringLiteral("Threshhold Value"));
    g.setValue(threshold, Change, header.threshold);
    g.setRangeBackColor(0, Mark, threshold, Change, kHeaderBack);
    g.setRangeForeColor(0, Mark, threshold, Change, kHeaderText);
    // Must follow the two range calls above, which cover this cell too and would overwrite its own
    // colours.
    g.setCellBackColor(threshold, Change, kEditedColor);
    g.setCellForeColor(threshold, Change, kThresholdText);
    g.setColFormat(Price, QStringLiteral("#.##"));
    g.setColFormat(Change, QStringLiteral("#.##%"));
    g.setRangeAlignment(0, Price, threshold - 1, Price, FlexGrid::RightCenter);

    const QString headings[] = {QString(), QStringLiteral("Obs"), QStringLiteral("Date"), QStringLiteral("Price"),
                                QStringLiteral("% Change")};
    const int headingRow = PriceHistoryHeaderRow::Headings;
    for (int c = 0; c < Count; ++c)
        g.setValue(headingRow, c, headings[c]);
    g.setRangeBackColor(headingRow, Mark, headingRow, Change, kHeadingBack);
    g.setRangeForeColor(headingRow, Mark, headingRow, Change, kHeadingText);
    g.setRangeAlignment(headingRow, Mark, headingRow, Change, FlexGrid::CenterCenter);
    g.setColAlignment(Mark, FlexGrid::LeftCenter);
    for (int r = 0; r < FirstRow; ++r)
        g.setRowHeight(r, kHeaderHeight);
    g.setEditable(true);
    g.setEditAsText(true);
    g.setShowGrid(true);
}

void appendObservation(FlexGrid& g, const PriceHistoryRow& row) {
    // The old row count is the index of the row about to be added.
    const int r = g.rows();
    g.setRows(r + 1);
    using namespace PriceHistoryCol;
    // Row 6 gets number 1, row 7 gets number 2.
    g.setValue(r, Obs, r - 5);
    const QDate date = toDate(row.date);
    // A date that cannot be read is shown as it was stored, so the row does not lose it.
    g.setValue(r, Date, date.isValid() ? DateTexts::shortDate(date) : row.date.toString());
    // A missing price becomes an empty text and not 0, which would look like a real price.
    g.setValue(r, Price, row.price.isNull() ? QVariant(QString()) : QVariant(row.price.toString()));
    g.setValue(r, Change, row.change);
    g.setCellPicture(r, Obs, NotePicture(row.hasNote), FlexGrid::RightCenter);
    if (row.imputed) {
        g.setCellForeColor(r, Price, kImputedColor);
        g.setCellBold(r, Price, true);
    }
    shapeRow(g, r, ObservationHeight);
    // Goes by the grid row, not the observation number: row 7 is shaded, row 8 is not.
    if (r % 2 == 1)
        g.setRangeBackColor(r, Mark, r, Change, kOddRowBack);
}

void shapeRow(FlexGrid& g, int row, int height) {
    using namespace PriceHistoryCol;
    g.setRangeAlignment(row, Mark, row, Obs, FlexGrid::CenterCenter);
    g.setRangeAlignment(row, Date, row, Change, FlexGrid::RightCenter);
    g.setRowHeight(row, height);
}

// A real date is returned as it is, without a detour through text and its format; text, as
// appendObservation writes it, is trimmed and parsed.
QDate cellDate(const FlexGrid& g, int row) {
    const QVariant value = g.value(row, PriceHistoryCol::Date);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return DateTexts::fromText(value.toString().trimmed());
}

}  // namespace PriceHistoryGrid

// For "n.a." the result is false and *price keeps the caller's value. Spaces around it are ignored
// but case counts, so "N.A." goes on to ReadNumber.
bool ReadPriceCell(const QVariant& cell, double* price) {
    if (cell.toString().trimmed() == QLatin1String("n.a."))
        return false;
    return ReadNumber(cell, price);
}
