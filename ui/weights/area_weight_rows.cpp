#include "ui/weights/area_weight_rows.h"

#include "engine/store/query_result.h"
#include "engine/weights/weight_run.h"

namespace {

namespace Field {
constexpr int EstSN = 0;
constexpr int EstID = 1;
constexpr int EstName = 2;
constexpr int EstWeight = 3;
constexpr int EstStatus = 6;
constexpr int Area = 7;
constexpr int AreaDesc = 8;
}  // namespace Field

}  // namespace

std::vector<AreaWeightRow> GroupByArea(const QueryResult& rotation) {
    std::vector<AreaWeightRow> rows;
    const int count = rotation.isEmpty() ? 0 : rotation.rowCount() - 1;  // the spare row is no outlet
    QString current;
    double total = 0;
    for (int r = 0; r < count; ++r) {
        AreaWeightRow row;
        row.estSN = rotation.at(Field::EstSN, r);
        row.estID = rotation.at(Field::EstID, r);
        row.estName = rotation.at(Field::EstName, r);
        row.estStatus = rotation.at(Field::EstStatus, r);
        row.estWeight = rotation.at(Field::EstWeight, r);
        const QString area = rotation.at(Field::Area, r).toString();
        if (!area.isEmpty() && area != current) {
            current = area;
            total = 0;
            for (int n = r; n < count && rotation.at(Field::Area, n).toString() == area; ++n)
                total += storedNumber(rotation.at(Field::EstWeight, n)).value_or(0.0);
            row.opensArea = true;
            row.areaCode = area;
            row.areaDesc = rotation.at(Field::AreaDesc, r).toString();
            row.areaTotal = total;
        }
        const double weight = storedNumber(row.estWeight).value_or(0.0);
        row.share = weight != 0 && total != 0 ? weight / total : 0.0;
        rows.push_back(row);
    }
    return rows;
}
