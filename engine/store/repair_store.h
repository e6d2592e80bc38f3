#pragma once

#include "engine/store/price_store.h"

#include <QDate>

// The database's one invariant that the repair mends: every product or variety of an
// outlet has at least one price row, or the price screens lose it.
class RepairStore : public virtual PriceStore {
public:
    enum class RepairOutcome {
        Empty,      // tblProd holds no row: nothing was examined
        Cancelled,  // the user stopped the reading of the pairs: nothing was written
        Completed   // every pair was examined
    };

    // Gives each pair of EstSN and Code of tblProd without any price row a placeholder
    // row (price 0, empty flag) dated weightDate, with progress and the cancel flag.
    // fixed counts the rows written. An invalid weightDate fails at the first pair that
    // needs a row. Errors are raised with the source "DiagnoseAndRepairDatabase".
    RepairOutcome RepairMissingPrices(const QDate& weightDate, int& fixed) const;

private:
    // The pairs as GetAllProdCode reads them, but a failing read is raised rather than
    // taken for an empty table.
    static SqlStatement productPairs();
};
