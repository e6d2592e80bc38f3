#pragma once

#include "engine/weights/weight_batch_store.h"

#include <functional>

// Gathers the writes of a weights run and writes them a batch at a time. The run holds
// one transaction open around all of them (EngineCore::allOrNothing), so that a
// failure, a cancel or a kill leaves the old weights whole; a batch only bounds what is
// kept in memory.
class WeightWriter {
public:
    // Tells the user of a failed write, by the kind of row that failed, and its cause; a
    // write stopped by its user is not told.
    using FailureHandler = std::function<void(WeightWrite::Kind, const AppError& cause)>;

    WeightWriter(const EngineContext& context, FailureHandler onFailure, size_t batchRows = 50000);

    void saveProdWeight(int estSN, const QString& code, const QDate& date, double weight, double share);
    void saveEstWeight(int estSN, double weight, const QDate& date);
    // Both weights of the outlet's row at exactly that date (WeightWrite::Kind::OutletAtDate).
    void saveEstWeightAtDate(int estSN, double weight, const QDate& date);
    void saveAdjWeight(int estSN, const QDate& date, double adjWeight);

    // Writes the batch once it is full. False once a write has failed: the run must
    // then roll back.
    bool flushWhenFull();
    // Writes everything gathered. False once a write has failed.
    bool flush();

    // The run emptied the product weights and writes each of their rows once from now on:
    // they are added, not looked for (WeightBatchStore::applyWeightWrites).
    void setProductRowsAreNew(bool areNew) { productRowsAreNew_ = areNew; }

    bool stopped() const { return stopped_; }
    int written() const { return written_; }

private:
    WeightBatchStore store_;
    FailureHandler onFailure_;
    size_t batchRows_;
    std::vector<WeightWrite> pending_;
    bool productRowsAreNew_ = false;
    bool stopped_ = false;
    int written_ = 0;
};
