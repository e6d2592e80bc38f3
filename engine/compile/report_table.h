#pragma once

#include "engine/compile/index_result.h"

#include <optional>

// One row of the report of a compilation: one per price-chain row, in the same order.
// The values are kept as they were computed (not as text), so that what is stored
// and chained on keeps double precision; the screens format them.
struct ReportRow {
    QString label;             // 0 outlet ID, region or the total's label
    int level = 0;             // 1
    QString code;              // 2
    QString desc;              // 3
    ChainCell stpr;            // 4 short-term relative
    ChainCell updatedWeight;   // 5
    ChainCell index;           // 6
    std::optional<int> estSN;  // 7 none on rows of no outlet
};

struct ReportTable {
    std::vector<ReportRow> rows;
    std::vector<ImputedFlags> flags;  // the calculator's imputed flags, unchanged

    int size() const { return int(rows.size()); }
};

// The report of a compilation from its price chain and index result; texts trimmed.
ReportTable buildReportTable(const PriceChain& chain, const IndexResult& result);
