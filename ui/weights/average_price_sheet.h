#pragma once

class MainFrame;
struct EngineContext;

// "Generate Average Price" (modItemWeight.LoadAvgPrice): asks for the months, the mean
// and the decimals, then writes the mean price of every variety code in each month into
// the worksheet window. True when the sheet was shown. Failures go to the error reporter
// ("LoadAvgPrice, modItemWeight").
namespace AveragePriceSheet {

bool LoadAvgPrice(EngineContext& context, MainFrame& frame);

}  // namespace AveragePriceSheet
