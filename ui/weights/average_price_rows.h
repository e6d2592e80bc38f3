#pragma once

#include "engine/store/query_result.h"

#include <QDate>
#include <QList>
#include <QVariantList>

// The choices of "Generate Average Price".
struct AveragePriceOptions {
    QDate startPeriod;
    int periodCount = 3;
    bool geometric = false;
    int decimals = 2;
};

// The average block from the price rows of GetAvgPrice (EstSN, EstSICcode,
// GeographicCode, Code, Desc, IsProd, ProdSN, Date, Value1, Value1_Flag; by code):
// row 0 empty, then one row per variety code in code order with the first five fields
// of its first row and the mean price of each month, leaving out empty prices and 0s,
// rounded half to even; 0 for a month without a usable price. Product rows take no part.
QList<QVariantList> AveragePriceBlock(const QueryResult& prices, const QList<QDate>& months, bool geometric,
                                      int decimals);
