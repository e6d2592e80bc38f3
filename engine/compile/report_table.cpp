/*
 * Pairs each price-chain row with the index result row at the same position, so the result must
 * have at least as many rows as the chain.
 */
#include "engine/compile/report_table.h"

ReportTable buildReportTable(const PriceChain& chain, const IndexResult& result) {
    ReportTable table;
    table.rows.reserve(chain.rows.size());
    for (size_t i = 0; i < chain.rows.size(); ++i) {
        const PriceChainRow& c = chain.rows[i];
        const IndexResultRow& r = result.rows.at(i);
        table.rows.push_back({c.label.trimmed(), c.level, c.code.trimmed(), c.desc.trimmed(), r.stpr(),
                              r.updatedWeight(), r.index(), c.estSN});
    }
    table.flags = result.flags;
    return table;
}
