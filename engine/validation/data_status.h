#pragma once

#include "engine/store/query_result.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

class DataStatusQueries;

// The data status indicator (modZORVMain.GetDataStatus): for every outlet with variety
// prices, whether its prices of the base, current and previous month are there.

// A month's status as the grid pictures it.
enum class MonthStatus : int { NotReady = 0, Ready = 1, PartiallyReady = 2 };

// The three months, in the grid's order: base, current, previous (the month before the
// current one, whatever the base).
struct DataStatusPeriod {
    QDate base, curr, prev;

    DataStatusPeriod(const QDate& base, const QDate& curr);
    // The month column headings, "MM/yyyy": base, current, previous.
    QStringList headings() const;
};

// One grid row: fields 0 to 8 as the grid's columns.
struct DataStatusRow {
    QVariant estID;
    QVariant status;  // the outlet status (its picture)
    QVariant area;
    QVariant district;
    QVariant name;
    MonthStatus base = MonthStatus::NotReady;
    MonthStatus curr = MonthStatus::NotReady;
    MonthStatus prev = MonthStatus::NotReady;
    QVariant estSN;
};

// Folds the outlets with variety prices and their month statuses (getDataStatusReads)
// into one row per outlet. A month is partially ready when a price of
// 0 is among the outlet's priced variety rows of that month, else ready when it has a
// priced row, else not ready. Outlets follow in EstSN order; an outlet starts a row when
// its ID differs from the ID of the last row started (the empty text before the first).
// An outlet with a Null ID starts none; one that shares the ID of the outlet just before
// it joins that row, which keeps the first outlet's fields.
std::vector<DataStatusRow> GetDataStatus(const QueryResult& outlets, const QueryResult& monthStatus,
                                         const DataStatusPeriod& period);

struct DataStatusLoad {
    bool cancelled = false;    // the user closed the progress display: nothing to show
    bool noPriceData = false;  // no variety has a price: the grid stays hidden
    std::vector<DataStatusRow> rows;
};

// Reads and folds with a progress display ("Data Status Indicator"), the reads beside the
// event loop; closing the display stops them. Query errors are raised as the queries
// raise them.
DataStatusLoad LoadDataStatus(const DataStatusQueries& engine, const DataStatusPeriod& period);

// "Price data is not available! Please input price data!"
QString noPriceDataMessage();
