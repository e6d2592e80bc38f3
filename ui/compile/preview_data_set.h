#pragma once

#include "engine/compile/compile_request.h"
#include "engine/compile/price_chain.h"

#include <QList>
#include <QVariant>
#include <functional>

class FlexGrid;

// The preview data set of a price chain: row 0 holds the months under the three price
// fields (no base month when chained), then one row per price-chain row with its
// twelve fields: 0 outlet ID or region, 1 level, 2 code, 3 description, 4 weight,
// 5 to 7 the base (or long-term relative), previous and current prices, empty where
// they are 0, 8 EstSN, 9 to 11 the prices' flags.
QList<QVariantList> BuildPreviewDataSet(const PriceChain& chain, const QString& baseMonth, const QString& prevMonth,
                                        const QString& currMonth, bool chained);

// The empty preview grid: headings for the method, widths, formats and alignments.
void SetUpPreviewGrid(FlexGrid& grid, int method, bool chained);

// Loads the data set into the preview grid in parts and colours it row by row, calling
// turn between the parts and once per price-chain row (the preview yields there).
void LoadPreviewGrid(FlexGrid& grid, const QList<QVariantList>& dataSet);

// The column shares of the preview grid.
const QList<double>& PreviewShares();
// The columns that name a preview row on paper: outlet ID or region, level and code.
const QList<int>& PreviewLabelColumns();
