#pragma once

#include "engine/store/engine_core.h"

#include <QDate>

// The database's one invariant that the repair mends: every product or variety of an
// outlet has at least one price row, or the price screens lose it.
class RepairStore : public virtual EngineCore {
public:
    enum class RepairOutcome {
        Empty,      // tblProd holds no row: nothing was examined
        Cancelled,  // the user closed the progress display; rows written so far stay
        Completed   // every pair was examined
    };

    // Gives each pair of EstSN and Code of tblProd without any price row a placeholder
    // row (price 0, empty flag) dated weightDate, with progress and the cancel flag.
    // fixed counts the rows written. An invalid weightDate fails at the first pair that
    // needs a row. Errors are raised with the source "DiagnoseAndRepairDatabase".
    RepairOutcome RepairMissingPrices(const QDate& weightDate, int& fixed) const;

private:
    QueryResult productPairs() const;
    bool hasPriceRow(int estSN, const QString& code) const;
    void writePlaceholderPrice(int estSN, const QString& code, const QDate& date) const;
};
