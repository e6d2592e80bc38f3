#pragma once

class DeflatorReport;
class PriceHistoryWindow;

// The tie between a price history editor that asked for a base-price estimate and the
// time-series report in deflator mode: "Select as Deflator" ("frmMenuSel.mnuSelDeflator")
// hands the estimate to that editor, whichever window is in front. A second request
// replaces the first.
namespace DeflatorPick {

// The report serves the editor from now on (FormState, sDate and dValue are the
// caller's to set).
void attach(DeflatorReport& report, PriceHistoryWindow& editor);

// The estimate dValue / (I / 100) with I the index of the report's current row in the
// month of sDate: the report closes and the editor takes the estimate. No month column,
// or the editor closed meanwhile: a message, and the report stays in deflator mode. An
// index of 0 or none: nothing.
void mnuSelDeflator_Click(DeflatorReport& report, PriceHistoryWindow* editor);

}  // namespace DeflatorPick
