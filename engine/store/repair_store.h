#pragma once

#include "engine/store/price_store.h"

#include <QDate>

// The database's one invariant that the repair mends: every product or variety of an
// outlet has at least one price row, or the price screens lose it.
class RepairStore : public virtual PriceStore {
public:
    enum class RepairOutcome {
        Empty,      // tblProd holds no row: nothing was examined
        Cancelled,  // the user stopped it: the rows written until then stay
        Completed   // every pair was examined
    };

    // Gives each pair of EstSN and Code of tblProd without any price row a placeholder
    // row (price 0, empty flag) dated weightDate, with progress and the cancel flag; the
    // reads and the writes run beside the event loop. fixed counts the rows written (and
    // kept, also when the user stops the run). An invalid weightDate fails before the
    // first row when a pair needs one. Errors are raised with the source
    // "DiagnoseAndRepairDatabase"; the rows of a run that failed are taken back.
    RepairOutcome RepairMissingPrices(const QDate& weightDate, int& fixed) const;

private:
    // The pairs as GetAllProdCode reads them, but a failing read is raised rather than
    // taken for an empty table.
    static SqlStatement productPairs();
};
