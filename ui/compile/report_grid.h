#pragma once

#include "engine/compile/report_table.h"

#include <QList>
#include <QVariant>
#include <functional>

class FlexGrid;

// Names of the codes as the report shows them; empty for any other code.
QString FormulaName(int formula);
QString MethodName(int method);

// The rows of a report down to a level (level at most L), in order, with their flags.
ReportTable FilterReportByLevel(const ReportTable& report, int level);

// A report value as the grid and the workbook take it: a number, or nothing.
QVariant ReportValue(const ChainCell& cell);

// Lays out the report grid and loads the rows: headers, widths, formats, the level
// colours and the red imputed values. A national report loads in parts, turn (a turn of
// the event loop) running between them.
void FillReportGrid(FlexGrid& grid, const ReportTable& report);

// The first seven fields of a row, for the workbook.
QVariantList ReportWorkbookRow(const ReportRow& row);

// The column shares of the report grid, on screen and on paper.
const QList<double>& ReportScreenShares();
const QList<double>& ReportPrintShares();
// The columns that name a report row on paper: region, level and code.
const QList<int>& ReportLabelColumns();
