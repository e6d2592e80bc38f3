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
    // reads and the writes run beside the event loop. The rows are committed a part at a
    // time, each commit waiting for another program's read that holds the file (the
    // progress window says so; the user's stop ends the wait). fixed counts the rows
    // committed, which stay however the run ends; the rows of a part not committed
    // when the user stops or an error comes are taken back. An invalid weightDate fails
    // before the first row when a pair needs one. Errors are raised with the source
    // "DiagnoseAndRepairDatabase".
    RepairOutcome RepairMissingPrices(const QDate& weightDate, int& fixed) const;

private:
    // The pairs as GetAllProdCode reads them, but a failing read is raised rather than
    // taken for an empty table.
    static SqlStatement productPairs();
};
