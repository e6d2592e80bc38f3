#include "ui/weights/weight_distribution_rows.h"

#include "engine/queries/item_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"

DistributionLoad LoadWeightDistByArea(const EngineContext& context, const QString& area, const QDate& weightDate,
                                      std::vector<DistributionRow>& rows) {
    const EnginePart<ItemWeightStore, ProductWeightStore> engine(context);
    const QList<ItemWeightRow> items = ItemWeightRow::rowsOf(engine.GetItemWeight(area));
    if (items.isEmpty())
        return DistributionLoad::NoItemWeights;
    EngineHost& host = context.hostOrSilent();
    const std::unique_ptr<ProgressSink> progress =
        host.openProgress(QStringLiteral("Distributing Item Weight to the Price Quotations"),
                          QStringLiteral("Building Item, Product, and Variety data array for Area: ") + area +
                              QStringLiteral(" , please wait..."));
    progress->setRange(0, int(items.size()) - 1);
    std::vector<DistributionRow> table;
    // Items in the order they were saved, as the global distribution takes them: Save
    // writes the rows top down, so the rows under the later of two overlapping items stay.
    for (int item = 0; item < items.size(); ++item) {
        host.yield();
        if (host.cancelRequested())
            return DistributionLoad::Cancelled;
        DistributionRow itemRow;
        itemRow.item = true;
        itemRow.code = items[item].ItemCode;
        itemRow.desc = items[item].ItemDesc;
        itemRow.weight = items[item].Weight;
        table.push_back(itemRow);
        const QString code = items[item].ItemCode.toString();
        for (const AreaProductWeightRow& below :
             AreaProductWeightRow::rowsOf(engine.GetProdWtByArea(area, code, weightDate)))
            table.push_back({below.EstSN, below.EstName, below.EstSICcode, below.Code, below.Desc, below.IsProd,
                             below.Share, below.Weight, false});
        progress->setValue(item);
    }
    rows = std::move(table);
    return DistributionLoad::Loaded;
}
