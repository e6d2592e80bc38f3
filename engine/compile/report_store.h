#pragma once

#include "engine/compile/missing_price.h"
#include "engine/compile/report_table.h"

// What one save did.
struct SaveReportOutcome {
    int rowsStored = 0;
    int pricesWritten = 0;
    QStringList skippedPrices;
};

// Stores each compilation as report rows.
class ReportStore : public virtual MissingPrice {
public:
    // Replaces the stored rows of the same current month, formula and method by the
    // report's rows, flags stamped from iFlag, with the user, computer and time. With
    // SaveImputedPrice the prices of varieties whose index was imputed are written too.
    // All of it is one transaction: a failure leaves the old set as it was.
    SaveReportOutcome SaveReport(const ReportTable& iArr, const QString& bMonth, const QString& pMonth,
                                 const QString& cMonth, int compileMethod, int ImputeFormula,
                                 const std::vector<ImputedFlags>& iFlag, bool SaveImputedPrice = false) const;
};

// The columns of a stored report row, in the order the report store fills them.
const QStringList& reportColumns();
