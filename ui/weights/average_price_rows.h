#pragma once

#include "engine/store/query_result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <vector>

// The choices of "Generate Average Price".
struct AveragePriceOptions {
    QDate startPeriod;
    int periodCount = 3;
    bool geometric = false;
    int decimals = 2;
};

// The average block built one price row at a time, as the rows are read: the fields of
// a row as GetAvgPrice gives them (EstSN, EstSICcode, GeographicCode, Code, Desc,
// IsProd, ProdSN, Date, Value1, Value1_Flag), rows by code. Only each code's first row
// and its running sums are kept, so a national month needs no copy of its prices.
class AveragePriceAccumulator {
public:
    AveragePriceAccumulator(const QList<QDate>& months, bool geometric, int decimals);

    static constexpr int kFields = 10;
    void add(const QVariant (&fields)[kFields]);
    // Row 0 empty, then one row per variety code in the order first met.
    QList<QVariantList> block() const;

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    struct CodeRow {
        QVariantList first;     // the first five fields of the code's first row
        std::vector<Sum> sums;  // by month
    };
    QList<QDate> months_;
    QHash<QString, int> monthIndex_;
    bool geometric_;
    int decimals_;
    std::vector<CodeRow> codes_;
    QHash<QString, int> codeIndex_;
};

// The average block from the price rows of GetAvgPrice (EstSN, EstSICcode,
// GeographicCode, Code, Desc, IsProd, ProdSN, Date, Value1, Value1_Flag; by code):
// row 0 empty, then one row per variety code in code order with the first five fields
// of its first row and the mean price of each month, leaving out empty prices and 0s,
// rounded half to even; 0 for a month without a usable price. Product rows take no part.
QList<QVariantList> AveragePriceBlock(const QueryResult& prices, const QList<QDate>& months, bool geometric,
                                      int decimals);
