#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class QueryResult;

// One outlet weight row of the outlet weights from regional data. The first row of
// each run of one area code opens that area: it carries the area's code, description
// and total besides its own outlet's values. Outlets without an area open none.
struct AreaWeightRow {
    QVariant estSN, estID, estName, estStatus;
    QVariant estWeight;  // Null when the outlet has no weight
    bool opensArea = false;
    QString areaCode, areaDesc;  // of the area the row opens
    double areaTotal = 0;        // of the area the row opens
    double share = 0;            // its weight over its area's total; 0 outside an area
};

// The rows of GetSampleRotationData (its spare row left out) grouped by area: a run of
// rows with one area code (exactly as stored) is one area, whose total is the sum of
// their weights, an empty weight counting 0.
std::vector<AreaWeightRow> GroupByArea(const QueryResult& rotation);
