/*
 * Save calls only append to a list in memory; flushWhenFull and flush hand that list to the store.
 * The first AppError sets stopped_ for good, after which nothing more is written. No destructor
 * flushes, so a run must end with flush or lose its last partial batch.
 */
#include "engine/weights/weight_writer.h"

WeightWriter::WeightWriter(const EngineContext& context, FailureHandler onFailure, size_t batchRows)
    : store_(context), onFailure_(std::move(onFailure)), batchRows_(batchRows) {}

void WeightWriter::saveProdWeight(int estSN, const QString& code, const QDate& date, double weight, double share) {
    pending_.push_back({WeightWrite::Kind::Product, estSN, code, date, weight, share});
}

void WeightWriter::saveEstWeight(int estSN, double weight, const QDate& date) {
    pending_.push_back({WeightWrite::Kind::Outlet, estSN, {}, date, weight, 0});
}

void WeightWriter::saveEstWeightAtDate(int estSN, double weight, const QDate& date) {
    pending_.push_back({WeightWrite::Kind::OutletAtDate, estSN, {}, date, weight, 0});
}

void WeightWriter::saveAdjWeight(int estSN, const QDate& date, double adjWeight) {
    pending_.push_back({WeightWrite::Kind::Adjusted, estSN, {}, date, adjWeight, 0});
}

bool WeightWriter::flushWhenFull() {
    // With batchRows_ at 50000, 49999 gathered writes stay in memory and one more sends them all.
    if (pending_.size() < batchRows_)
        return !stopped_;
    return flush();
}

bool WeightWriter::flush() {
    if (stopped_) {
        pending_.clear();
        return false;
    }
    if (pending_.empty())
        return true;
    std::vector<WeightWrite> batch;
    // Emptying pending_ before the write means a failed batch is never sent twice.
    batch.swap(pending_);
    WeightWrite::Kind failedKind = WeightWrite::Kind::Product;
    try {
        store_.applyWeightWrites(batch, failedKind, productRowsAreNew_);
        // Counts writes, not distinct rows: two writes of one row add 2.
        written_ += int(batch.size());
        return true;
    } catch (const AppError& e) {
        // The transaction is lost with the failed statement: the run rolls back.
        stopped_ = true;
        // A write stopped by its user tells nothing more.
        if (e.number() != ErrorNumber::Cancelled)
            onFailure_(failedKind, e);
    }
    return false;
}
