#include "ui/weights/weight_distribution_rows.h"

#include "engine/store/engine_host.h"
#include "engine/zor_engine.h"

DistributionLoad LoadWeightDistByArea(const EngineContext& context, const QString& area, const QDate& weightDate,
                                      std::vector<DistributionRow>& rows) {
    const ZOREngine engine(context);
    const QueryResult items = engine.GetItemWeight(area);
    if (items.isEmpty())
        return DistributionLoad::NoItemWeights;
    EngineHost& host = context.hostOrSilent();
    const std::unique_ptr<ProgressSink> progress =
        host.openProgress(QStringLiteral("Distributing Item Weight to the Price Quotations"),
                          QStringLiteral("Building Item, Product, and Variety data array for Area: ") + area +
                              QStringLiteral(" , please wait..."));
    progress->setRange(0, items.rowCount() - 1);
    std::vector<DistributionRow> table;
    // Items in the order they were saved, as the global distribution takes them: Save
    // writes the rows top down, so the rows under the later of two overlapping items stay.
    for (int item = 0; item < items.rowCount(); ++item) {
        host.yield();
        if (host.cancelRequested())
            return DistributionLoad::Cancelled;
        DistributionRow itemRow;
        itemRow.item = true;
        itemRow.code = items.at(0, item);
        itemRow.desc = items.at(1, item);
        itemRow.weight = items.at(4, item);
        table.push_back(itemRow);
        const QueryResult below = engine.GetProdWtByArea(area, items.at(0, item).toString(), weightDate);
        for (int r = 0; !below.isEmpty() && r < below.rowCount(); ++r)
            table.push_back({below.at(0, r), below.at(1, r), below.at(2, r), below.at(3, r), below.at(4, r),
                             below.at(5, r), below.at(7, r), below.at(6, r), false});
        progress->setValue(item);
    }
    rows = std::move(table);
    return DistributionLoad::Loaded;
}
