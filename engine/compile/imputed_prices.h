#pragma once

#include "engine/compile/missing_price.h"
#include "engine/compile/report_table.h"

// The imputed prices of a save, for every variety of the report whose index was imputed:
// the prices it lacks in the three months, derived as CalcMissingPrice derives them, in
// the save's transaction. The months' prices are read once and the derived ones written
// at once, through the database's C library, rather than one read and write a variety.
MissingPriceOutcome writeImputedPrices(Transaction& tx, const ReportTable& report,
                                       const std::vector<ImputedFlags>& flags, const QDate& bMonth, const QDate& pMonth,
                                       const QDate& cMonth);
