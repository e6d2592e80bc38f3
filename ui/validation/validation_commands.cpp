/*
 * Opens the two validation windows: the price check goes to ActiveProductWindow as an object built
 * on the context's product queries, while the outlier command passes its rows on and ends silently
 * when there are none.
 */
#include "ui/validation/validation_commands.h"

#include "engine/store/engine_part.h"
#include "engine/store/product_queries.h"
#include "engine/validation/active_products.h"
#include "shell/commands.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/outlier_window.h"

namespace ValidationCommands {

void crossOutletPriceCheck(EngineContext& context, MainFrame& frame) {
    ActiveProductWindow::open(context, frame, CrossOutletPriceCheck(EnginePart<ProductQueries>(context)));
}

void detectOutliers(EngineContext& context, MainFrame& frame, const QList<QVariantList>& preview) {
    if (!preview.isEmpty())
        OutlierWindow::open(context, frame, preview);
}

}  // namespace ValidationCommands
