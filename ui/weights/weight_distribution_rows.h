#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

class DistributionRead;
struct EngineContext;

// One row of an area's item weight distribution. An item row holds its code,
// description and weight only; a product or variety row all eight values.
struct DistributionRow {
    QVariant estSN, estName, area, code, desc, isProd, share, weight;
    bool item = false;
};

enum class DistributionLoad {
    NoItemWeights,  // the area has no item weight
    Cancelled,      // the user closed the progress window
    Loaded
};

// The distribution of one area at the weight date, with its progress window: for each
// item of the area in the order saved (GetItemWeight), the item row and then the product
// and variety rows (of outlets of any status) whose codes begin with the item's code, by
// outlet and code. A row under two overlapping item codes is listed under both. The user
// may cancel between items; rows holds the table, and read what was read of the stored
// weights, only when it was Loaded.
DistributionLoad LoadWeightDistByArea(const EngineContext& context, const QString& area, const QDate& weightDate,
                                      std::vector<DistributionRow>& rows, DistributionRead& read);
