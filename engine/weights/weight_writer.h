#pragma once

#include "engine/weights/weight_batch_store.h"

#include <functional>

// Gathers the writes of a weights run and writes them a batch at a time, each batch in
// one transaction. No transaction stays open between calls, so the run may yield to
// the screens while it gathers. A batch that fails is rolled back and written again row
// by row through the single-row operations, so that every row before a failing one
// stays written, as when each row is written on its own.
class WeightWriter {
public:
    // Answers a failed write (its message is the run's): true goes on with the next
    // row, false stops the writer, dropping what follows.
    using FailureHandler = std::function<bool(const WeightWrite&)>;

    WeightWriter(const EngineContext& context, FailureHandler onFailure, size_t batchRows = 50000);

    void saveProdWeight(int estSN, const QString& code, const QDate& date, double weight, double share);
    void saveEstWeight(int estSN, double weight, const QDate& date);
    void saveAdjWeight(int estSN, const QDate& date, double adjWeight);

    // Writes the batch once it is full. False once a failure has stopped the writer.
    bool flushWhenFull();
    // Writes everything gathered. False once a failure has stopped the writer.
    bool flush();

    bool stopped() const { return stopped_; }
    int written() const { return written_; }

private:
    WeightBatchStore store_;
    FailureHandler onFailure_;
    size_t batchRows_;
    std::vector<WeightWrite> pending_;
    bool stopped_ = false;
    int written_ = 0;
};
