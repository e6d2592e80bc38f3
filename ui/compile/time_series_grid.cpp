/*
 * Shows a time-series table in a grid and reads the grid back for paper and workbook. Filling
 * recognises columns by their heading text, sets widths, formats and alignments, then loads the
 * rows in parts and colours each part once it is in. The label and workbook functions look at the
 * grid rather than the table, so they follow its present column order and contents. They need the
 * headings in row 0, where FillTimeSeriesGrid puts them.
 */
#include "ui/compile/time_series_grid.h"

#include "engine/store/query_result.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "ui/compile/level_colors.h"
#include "ui/compile/time_series_rows.h"

#include <QHeaderView>

namespace {

constexpr int RowHeight = 20;  // 300 twips
constexpr int HeadingRow = 0;  // the grid's one fixed row
constexpr int FirstRow = 1;    // the table's first row in the grid
constexpr int IdCol = 0;

struct ColumnLook {
    double share;
    int alignment;
};

// Width share and alignment of a column by its heading; months share what the
// descriptive columns leave.
ColumnLook LookOfColumn(const QString& heading, int months) {
    // Headings are compared in lower case, so "ID" and "id" get the same look.
    const QString h = heading.toLower();
    if (h == QLatin1String("id"))
        return {0.03, FlexGrid::CenterCenter};
    if (h == QLatin1String("area"))
        return {0.05, FlexGrid::CenterCenter};
    if (h == QLatin1String("code"))
        return {0.09, FlexGrid::LeftCenter};
    if (h == QLatin1String("level"))
        return {0.03, FlexGrid::CenterCenter};
    if (h == QLatin1String("desc"))
        return {0.3, FlexGrid::LeftCenter};
    // The months divide 0.48 evenly: 12 months get 0.04 each. The test avoids dividing by zero in
    // a table without months. Any heading not named above also ends here.
    return {months > 0 ? 0.48 / months : 0.0, FlexGrid::General};
}

}  // namespace

void FillTimeSeriesGrid(FlexGrid& grid, const TimeSeriesTable& table) {
    const int cols = int(table.headings.size());
    const int months = table.months();
    const UpdatesPaused paused(grid);
    grid.clearGrid();
    grid.setEnabled(true);
    grid.show();
    grid.setFixedCols(0);
    grid.setFixedRows(FirstRow);
    grid.setRows(FirstRow);
    grid.setCols(cols);
    grid.setColDataType(IdCol, FlexGrid::TypeText);
    grid.verticalHeader()->setDefaultSectionSize(RowHeight);

    QList<double> shares;
    for (int c = 0; c < cols; ++c) {
        const QString& heading = table.headings.at(c);
        grid.setValue(HeadingRow, c, heading);
        const ColumnLook look = LookOfColumn(heading, months);
        shares << look.share;
        // Every row's key reads whole; the description gives way.
        const QString h = heading.toLower();
        if (h == QLatin1String("id") || h == QLatin1String("area") || h == QLatin1String("code"))
            grid.setColKey(c);
        // A heading that parses as a month makes a numeric column, and its alignment is left to
        // the grid. The alignment from LookOfColumn is used for the other columns only.
        if (monthToDate(heading).isValid()) {
            grid.setColDataType(c, FlexGrid::TypeDouble);
            grid.setColFormat(c, QStringLiteral("#.##"));
        } else {
            grid.setColAlignment(c, look.alignment);
        }
    }
    grid.setRangeAlignment(HeadingRow, 0, HeadingRow, cols - 1, FlexGrid::CenterCenter);
    grid.setRangeForeColor(HeadingRow, 0, HeadingRow, cols - 1, QColor(0, 0, 192));
    grid.setRangeBold(HeadingRow, 0, HeadingRow, cols - 1, true);
    grid.setColumnsFitText(true);
    grid.setColumnShares(shares);
    grid.setExtendLastCol(true);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid's palette is copied, changed and set again, so only the two selection colours
    // differ: black text on pale blue.
    QPalette selection = grid.palette();
    selection.setColor(QPalette::Highlight, QColor(200, 200, 255));
    selection.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    grid.setPalette(selection);
    grid.setEditable(true);
    grid.setExplorerBar(true);
    grid.setColumnsMovable(true);

    // A national table loads and takes its colours in parts, the event loop turning
    // between them.
    const int rows = int(table.rows.size());
    grid.loadRowsInParts(
        FirstRow, rows, [&table](int first, int count) { return table.rows.mid(first, count); },
        [&](int firstRow, int count) {
            grid.changeCells(firstRow, 0, firstRow + count - 1, cols - 1, [&] {
                // The loop counts table rows from 0 while firstRow is a grid row: firstRow 101
                // with count 100 covers table rows 100 to 199.
                for (int r = firstRow - FirstRow; r < firstRow - FirstRow + count; ++r) {
                    // The levels and imputed bits are read by row index without a length test, so
                    // the table must hold an entry of each for every row.
                    PaintLevel(grid, FirstRow + r, 0, cols - 1, LookOfLevel(table.levels.at(r)));
                    const QBitArray& imputed = table.imputed.at(r);
                    // Bit m belongs to the m-th month column: with firstMonthCol 5, bit 2 reddens
                    // column 7. It must follow PaintLevel, which would otherwise overwrite the red
                    // in levels that set a text colour.
                    for (int m = 0; m < imputed.size(); ++m)
                        if (imputed.testBit(m))
                            grid.setCellForeColor(FirstRow + r, table.firstMonthCol + m, ImputedRed);
                }
            });
        });
}

QList<double> TimeSeriesPrintShares(int cols) {
    static const double first[] = {0.03, 0.05, 0.03, 0.09, 0.29};
    QList<double> shares;
    for (int c = 0; c < cols; ++c)
        shares << (c < 5 ? first[c] : 0.28 / (cols - 5));
    return shares;
}

QList<int> TimeSeriesLabelColumns(const FlexGrid& grid) {
    static const QStringList labels = {QStringLiteral("id"), QStringLiteral("area"), QStringLiteral("level"),
                                       QStringLiteral("code")};
    QList<int> columns;
    // The result is in ascending grid order, whatever the order of the labels list, and a heading
    // that is absent adds nothing.
    for (int c = 0; c < grid.cols(); ++c)
        if (labels.contains(grid.text(HeadingRow, c).toLower()))
            columns << c;
    return columns;
}

QStringList GridWorkbookHeadings(const FlexGrid& grid) {
    // The empty first entry shifts the headings by one: column 0's heading is at index 1. The rows
    // from GridWorkbookRows have no such shift.
    QStringList headings{QString()};
    for (int c = 0; c < grid.cols(); ++c)
        headings << grid.text(HeadingRow, c);
    return headings;
}

QList<QVariantList> GridWorkbookRows(const FlexGrid& grid) {
    QList<QVariantList> rows;
    // Starting after the fixed rows keeps the headings out of the data; a grid with nothing loaded
    // gives an empty list.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        QVariantList row;
        // Hidden columns are not skipped, so each row has as many values as the grid has columns.
        for (int c = 0; c < grid.cols(); ++c)
            row << grid.value(r, c);
        rows << row;
    }
    return rows;
}
