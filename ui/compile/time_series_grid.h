#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class FlexGrid;
struct TimeSeriesTable;

// Lays out the time-series grid and loads a table below its heading row: widths and
// alignments by heading, "#.##" in the month columns, the heading row's look, rows of
// 20 pixels, the level colours across each row and the imputed values in red. between,
// when given, runs between the parts of a long table and while a part is made (a turn of
// the event loop).
void FillTimeSeriesGrid(FlexGrid& grid, const TimeSeriesTable& table);

// The column shares of the time-series grid on paper: the first five columns
// 0.03, 0.05, 0.03, 0.09 and 0.29, the others sharing 0.28.
QList<double> TimeSeriesPrintShares(int cols);

// The columns that name a row on paper, wherever they were moved: the serial number,
// area, level and code (not the description nor the months).
QList<int> TimeSeriesLabelColumns(const FlexGrid& grid);

// What a grid shows below its fixed rows, column by column as the grid now stands, for
// a workbook: the headings (row 0, behind an empty place 0) and the raw values.
QStringList GridWorkbookHeadings(const FlexGrid& grid);
QList<QVariantList> GridWorkbookRows(const FlexGrid& grid);
