#include "ui/weights/weight_distribution_rows.h"

#include "engine/queries/distribution_read.h"
#include "engine/queries/item_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"

DistributionLoad LoadWeightDistByArea(const EngineContext& context, const QString& area, const QDate& weightDate,
                                      std::vector<DistributionRow>& rows, DistributionRead& read) {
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
    // Every product of the area at once, beside the event loop; each item takes those its
    // code begins, as GetProdWtByArea gives them.
    const std::optional<QueryResult> weights = engine.areaProductWeightsBeside(area, weightDate);
    if (!weights)
        return DistributionLoad::Cancelled;
    const QList<AreaProductWeightRow> products = AreaProductWeightRow::rowsOf(*weights);
    std::vector<DistributionRow> table;
    // Items in the order they were saved, as the global distribution takes them: Save
    // writes the rows top down, so the rows under the later of two overlapping items stay.
    for (int item = 0; item < items.size(); ++item) {
        DistributionRow itemRow;
        itemRow.item = true;
        itemRow.code = items[item].ItemCode;
        itemRow.desc = items[item].ItemDesc;
        itemRow.weight = items[item].Weight;
        table.push_back(itemRow);
        const QString code = items[item].ItemCode.toString();
        for (const AreaProductWeightRow& below : products)
            if (below.Code.toString().startsWith(code))
                table.push_back({below.EstSN, below.EstName, below.EstSICcode, below.Code, below.Desc, below.IsProd,
                                 below.Share, below.Weight, false});
        progress->setValue(item);
    }
    rows = std::move(table);
    read = DistributionRead(area, items, products, weightDate);
    return DistributionLoad::Loaded;
}
