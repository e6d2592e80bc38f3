#pragma once

#include <QList>
#include <QVariant>

class MainFrame;
struct EngineContext;

// The validation commands of the menus.
namespace ValidationCommands {

// "Cross Outlet Price Comparison": the list of priced products in a new window. An empty
// list or a failed read is raised to the menu.
void crossOutletPriceCheck(EngineContext& context, MainFrame& frame);
// A new outlier window on a preview data set; none for an empty one.
void detectOutliers(EngineContext& context, MainFrame& frame, const QList<QVariantList>& preview);

}  // namespace ValidationCommands
