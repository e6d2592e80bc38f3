#pragma once

#include "engine/queries/item_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/store/record_checks.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

// What the item-weight distribution window's Save writes: the rows its user changed, in
// the grid's order, an item's weight in the area or a product's or variety's weight row.
struct DistributionSave {
    QString area;
    QDate date;
    struct Row {
        bool item = false;
        int estSN = 0;  // a product's or variety's outlet
        QString code;
        std::optional<double> weight;
        std::optional<double> share;  // none on an item's row
    };
    QList<Row> rows;
    QList<RecordWrite> checked;  // every record written, as read
};

// The distribution window's Save.
class DistributionStore
    : public virtual ProductWeightStore
    , public virtual ItemWeightStore
    , public virtual RecordChecks {
public:
    // One transaction: the records checked are refused when changed since they were read
    // (ErrorNumber::ChangedSinceRead), then every row is written; done(row) after each.
    // The failure's text ("Save Product Weight Error!"), every table then as it was;
    // empty when everything was stored.
    QString SaveDistribution(const DistributionSave& save, const std::function<void(int)>& done = {}) const;
};
