#include "ui/validation/validation_commands.h"

#include "engine/store/engine_part.h"
#include "engine/store/product_queries.h"
#include "engine/validation/active_products.h"
#include "shell/commands.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/outlier_window.h"
#include "ui/validation/price_comparison_window.h"

namespace ValidationCommands {

void crossOutletPriceCheck(const EngineContext& context) { CrossOutletPriceCheck(EnginePart<ProductQueries>(context)); }

void detectOutliers(EngineContext& context, MainFrame& frame, const QList<QVariantList>& preview) {
    if (!preview.isEmpty())
        OutlierWindow::open(context, frame, preview);
}

void showActiveProductList(EngineContext& context, MainFrame& frame, const QString& argument) {
    ActiveProductWindow::open(context, frame, activeProductsOfArgument(argument));
}

void loadPriceComparison(EngineContext& context, MainFrame& frame, const QString& argument) {
    const QStringList values = Commands::splitArguments(argument);
    PriceComparisonWindow::LoadPriceComparison(context, frame, values.value(0), values.value(1));
}

}  // namespace ValidationCommands
