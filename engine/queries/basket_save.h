#pragma once

#include "engine/queries/outlet_weights.h"
#include "engine/store/product_store.h"
#include "engine/store/record_checks.h"

#include <QDate>
#include <QList>
#include <optional>
#include <utility>

// What a product window's Save writes, all of it what its user changed since the window
// read the outlet: the outlet weight, the codes renamed, and the rows' records.
struct BasketSave {
    int estSN = 0;
    struct OutletWeight {
        double weight = 0;
        QDate date;
        std::optional<double> adjustedWeight;  // typed; none: left as stored
    };
    std::optional<OutletWeight> outletWeight;         // none: the outlet weight is left as stored
    QList<std::pair<QString, QString>> renames;       // (code stored now, new code), taken together
    QList<std::pair<ProductRow, ProductParts>> rows;  // under their new codes, top down
    QList<RecordWrite> checked;                       // every record written, as read, under the codes stored now
};

// The product window's Save.
class BasketStore
    : public virtual OutletWeightStore
    , public virtual ProductStore
    , public virtual RecordChecks {
public:
    // One transaction: the records checked are refused when changed since they were read
    // (ErrorNumber::ChangedSinceRead), then the outlet weight, the renames and the rows
    // are written; a refusal or failure leaves every table as it was. Errors are raised
    // with the source "SaveBasket, ZOREngine".
    void SaveBasket(const BasketSave& save) const;
};
