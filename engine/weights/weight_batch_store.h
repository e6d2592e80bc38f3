#pragma once

#include "engine/queries/outlet_weights.h"
#include "engine/queries/product_weights.h"

#include <QDate>
#include <vector>

// One write of a weights run, as the single-row operation named by its kind would make it.
struct WeightWrite {
    enum class Kind {
        Product = 1,   // SaveProdWeight(estSN, code, date, weight, share)
        Outlet = 2,    // SaveEstWeight(estSN, weight, date)
        Adjusted = 3,  // SaveAdjWeight(estSN, date, weight)
        // Both weights of the outlet's row at exactly that date, added when it has none
        // there: no row of another date is touched.
        OutletAtDate = 4
    };
    Kind kind;
    int estSN;
    QString code;
    QDate date;
    double weight;
    double share;
};

// The writes of the weights runs, many rows at a time: the rows are staged in a
// temporary table and applied by a few set statements inside one transaction, with the
// effect of their single-row operations made in order (a later write of the same row
// wins). A national register has hundreds of thousands of weight rows, which one
// statement each would take minutes to write on a server.
class WeightBatchStore final
    : public virtual ProductWeightStore
    , public virtual OutletWeightStore {
public:
    explicit WeightBatchStore(const EngineContext& context) : EngineCore(context) {}

    // All or nothing: a failure is raised after the rollback, with failedKind set to the
    // kind whose statements failed. A weight or share below 0 is refused
    // (ErrorNumber::Refused, naming its row) before anything is written. The kinds are applied in their order (product,
    // outlet, adjusted weights); no run writes an outlet's weight and its adjusted
    // weight in one batch. Joins the transaction of the run (allOrNothing).
    // productRowsAreNew: the run emptied the product weights and writes each of their rows
    // once; they are then added without being looked for.
    void applyWeightWrites(const std::vector<WeightWrite>& writes, WeightWrite::Kind& failedKind,
                           bool productRowsAreNew = false) const;

    // A national run's tables, held whole at the start of its transaction in the one lock
    // order (tblEst, tblEstWeight, tblProdWeight), so that its batches' row locks, which
    // come batch after batch, take nothing more and never wait on a save that waits on
    // the run. Joins the run's transaction.
    void holdForRun(const QStringList& tables) const;

private:
    void ensureStage() const;
    void runStatements(Transaction& tx, size_t rows, const QList<SqlStatement>& statements) const;
};
