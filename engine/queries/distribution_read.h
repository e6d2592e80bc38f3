#pragma once

#include "engine/queries/item_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/store/changed_since_read.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

// What the item weights distribution window read of one area, as stored: its item
// weights (tblItemWeight) and the weight rows of the products and varieties below them
// at the weight date (tblProdWeight). Its Save compares them with the stored rows before
// it writes, so that weights a product window or another user saved meanwhile are not
// put back unasked.
class DistributionRead {
public:
    DistributionRead() = default;
    DistributionRead(const QString& area, const QList<ItemWeightRow>& items,
                     const QList<AreaProductWeightRow>& products, const QDate& date);

    // An item's weight in the area, as SaveWeightByItem writes it.
    RecordWrite itemWrite(const QString& itemCode, double weight) const;
    // A product's or variety's weight row at date as SaveProdWeight writes it: a value
    // left out is kept and not compared; none when neither is given.
    std::optional<RecordWrite> productWrite(int estSN, const QString& code, const QDate& date,
                                            std::optional<double> weight, std::optional<double> share) const;
    // The writes were stored: what they wrote is what the window holds now.
    void stored(const QList<RecordWrite>& writes);

private:
    QString area_;
    QDate date_;
    QHash<QString, QVariant> items_;         // weight by item code
    QHash<QString, QVariantList> products_;  // weight and share by outlet and code
};
