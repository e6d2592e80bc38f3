/*
 * Turns the outlets' price records into one flat list of chain rows: the total, then for each
 * outlet an aggregate row followed by its product and variety rows. A row is opened whenever a
 * record differs from the one before it, so the query must deliver an outlet's records together
 * and, within the outlet, those of one code together. Unless the user cancelled, linkChained then
 * finishes the list.
 */
#include "engine/compile/builder_outlet.h"

#include "engine/store/engine_host.h"

PriceChain BuilderOutlet::BldEstProdPrice(const CompileRequest& request) const {
    const ChainMonths months(request);
    PriceChain chain;
    PriceChainRow total;
    total.label = QStringLiteral("All");
    total.desc = QStringLiteral("All Outlets");
    total.code = QStringLiteral("00_Nation_All");
    total.level = ChainLevel::Total;
    chain.rows.push_back(std::move(total));

    bool cancelled = false;
    {
        const MonthlyPriceRows records = readBuildPrices(chain.stats, request, [&](const QList<QDate>& months) {
            return GetEstProdPrice(QStringLiteral("all"), months);
        });
        BuildLoop loop(host(), QStringLiteral("Compile VAD Index by Outlet"),
                       QStringLiteral("Re-building the array and processing the records, please wait..."),
                       int(records.size()));
        chain.rows.reserve(1 + records.outletCount() + records.keyCount());
        int outlets = 0;
        const MonthlyPriceRow* previous = nullptr;
        cancelled = !loop.run(
            [&](int i) {
                const MonthlyPriceRow& record = records[size_t(i)];
                if (!previous || previous->estSN() != record.estSN()) {
                    PriceChainRow outlet;
                    outlet.label = record.estID();
                    outlet.level = ChainLevel::Aggregate;
                    // The number counts outlets in record order and is not padded to a width: the
                    // first outlet's code starts with "01_", the twelfth's with "012_".
                    outlet.code =
                        QStringLiteral("0") + QString::number(++outlets) + QLatin1Char('_') + record.estName();
                    outlet.desc = record.estName();
                    chain.rows.push_back(std::move(outlet));
                }
                // Month records of one outlet and code share a row, which takes its weight and
                // share from the first of them. The outlet is compared as well because one
                // outlet's last code may equal the next one's first.
                if (!previous || previous->estSN() != record.estSN() || previous->code() != record.code()) {
                    PriceChainRow row;
                    row.estSN = record.estSN();
                    row.label = record.estID();
                    row.code = record.code();
                    row.level = record.isProd() ? ChainLevel::Product : ChainLevel::Variety;
                    row.weight = record.weight();
                    row.share = record.share();
                    row.desc = record.desc();
                    chain.rows.push_back(std::move(row));
                }
                // The last row is this record's own, opened just now or by an earlier month of the
                // same key.
                months.place(record, chain.rows.back(), !request.chained);
                previous = &record;
                return true;
            },
            [&](int i) {
                const MonthlyPriceRow& record = records[size_t(i)];
                return QStringLiteral("Processing: ") + record.estID() + QStringLiteral(" Product: ") + record.code();
            });
    }
    if (!cancelled)
        chain = linkChained(std::move(chain), request);
    host().setStatus(QStringLiteral("Ready..."));
    host().setCancel(false);
    if (cancelled)
        return PriceChain{ChainState::Cancelled, {}, chain.stats};
    return chain;
}
