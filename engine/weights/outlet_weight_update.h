#pragma once

#include "engine/queries/outlet_weights.h"
#include "engine/store/record_checks.h"

#include <QDate>
#include <QList>
#include <functional>

// What the outlet weights window's Update writes: the weights of the outlets its user
// changed, each as both the outlet weight and the adjusted weight, into the outlet's row at
// exactly the date chosen (added where it has none there; no row of another date changes).
struct OutletWeightUpdate {
    QDate date;
    struct Row {
        int estSN = 0;
        QString label;  // the outlet for the user: its ID, else its name
        double weight = 0;
    };
    QList<Row> rows;
    QList<RecordWrite> checked;  // every record written, as read
};

// The outlet weights window's Update.
class OutletWeightUpdates
    : public virtual OutletWeightStore
    , public virtual RecordChecks {
public:
    struct Outcome {
        bool written = false;
        QString failed;  // the outlet whose weight could not be written
    };
    // Every row or none, in one transaction that first refuses a record changed since it
    // was read (ErrorNumber::ChangedSinceRead) and a weight below 0 (ErrorNumber::Refused,
    // naming the outlet): the rows go in one set write, which turns
    // the event loop while it runs (a cancel meanwhile stops it before the commit); where
    // that fails as a whole, one row at a time finds the outlet to name, done(row) after
    // each.
    Outcome UpdateEstWeights(const OutletWeightUpdate& update, const std::function<void(int)>& done = {}) const;
};
