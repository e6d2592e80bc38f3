/*
 * Turns the outlets of a rotation query into weight rows in one pass and in the same order. It
 * sorts nothing: outlets of one area must arrive next to each other to be summed together.
 */
#include "ui/weights/area_weight_rows.h"

#include "engine/queries/outlet_weights.h"
#include "engine/weights/weight_run.h"

std::vector<AreaWeightRow> GroupByArea(const QueryResult& rotation) {
    const QList<SampleRotationRow> outlets = SampleRotationRow::rowsOf(rotation);
    std::vector<AreaWeightRow> rows;
    const int count = int(outlets.size());
    QString current;
    double total = 0;
    for (int r = 0; r < count; ++r) {
        const SampleRotationRow& outlet = outlets[r];
        AreaWeightRow row;
        row.estSN = outlet.EstSN;
        row.estID = outlet.EstID;
        row.estName = outlet.EstName;
        row.estStatus = outlet.EstStatus;
        row.estWeight = outlet.EstWeight;
        const QString area = outlet.EstSICcode.toString();
        if (!area.isEmpty() && area != current) {
            current = area;
            total = 0;
            // Looks ahead over the whole run, so the opening row and each share have the total at
            // hand: weights 30, empty and 10 give 40 and the shares 0.75, 0 and 0.25.
            for (int n = r; n < count && outlets[n].EstSICcode.toString() == area; ++n)
                total += storedNumber(outlets[n].EstWeight).value_or(0.0);
            row.opensArea = true;
            row.areaCode = area;
            row.areaDesc = outlet.EstSICdesc.toString();
            row.areaTotal = total;
        }
        const double weight = storedNumber(row.estWeight).value_or(0.0);
        row.share = weight != 0 && total != 0 ? weight / total : 0.0;
        rows.push_back(row);
    }
    return rows;
}
