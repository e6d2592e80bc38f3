#include "engine/queries/distribution_save.h"

QString DistributionStore::SaveDistribution(const DistributionSave& save, const std::function<void(int)>& done) const {
    QString failure;
    allOrNothing([&] {
        requireUnchanged(save.checked);
        for (int i = 0; i < save.rows.size(); ++i) {
            const DistributionSave::Row& row = save.rows.at(i);
            if (!row.item) {
                if (!SaveProdWeight(row.estSN, row.code, save.date, row.weight, row.share))
                    failure = QStringLiteral("Save Product Weight Error!");
            } else if (row.weight && !SaveWeightByItem(row.code, save.area, *row.weight)) {
                failure = QStringLiteral("Save Item Weight Error!");
            }
            if (!failure.isEmpty())
                return false;
            if (done)
                done(i);
        }
        return true;
    });
    return failure;
}
