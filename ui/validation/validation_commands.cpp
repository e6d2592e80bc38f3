#include "ui/validation/validation_commands.h"

#include "engine/validation/active_products.h"
#include "engine/zor_engine.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/outlier_window.h"

namespace ValidationCommands {

void crossOutletPriceCheck(EngineContext& context, MainFrame& frame) {
    ActiveProductWindow::open(context, frame, CrossOutletPriceCheck(ZOREngine(context)));
}

void detectOutliers(EngineContext& context, MainFrame& frame, const QList<QVariantList>& preview) {
    if (!preview.isEmpty())
        OutlierWindow::open(context, frame, preview);
}

}  // namespace ValidationCommands
