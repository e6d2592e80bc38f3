/*
 * Stores the changed weights of a distribution as one unit. A first pass sorts the rows into item
 * and product keys, locks these together with the checked records and compares those records with
 * what was read. A second pass then writes row by row, and the first failure ends it and becomes
 * the returned text.
 */
#include "engine/queries/distribution_save.h"

#include "engine/store/record_locks.h"

QString DistributionStore::SaveDistribution(const DistributionSave& save, const std::function<void(int)>& done) const {
    QString failure;
    allOrNothing([&] {
        // Every row it writes locked before the first write, in one order.
        inTransaction([&](Transaction& tx) {
            QList<QVariantList> weights;
            QList<QVariantList> items;
            for (const DistributionSave::Row& row : save.rows)
                if (row.item)
                    items.append({row.code, save.area});
                else
                    weights.append({row.estSN, row.code, save.date});
            RecordLocks locks;
            locks.productWeights(weights).records(QStringLiteral("tblItemWeight"),
                                                  RecordLocks::keyOf(QStringLiteral("tblItemWeight")), items);
            for (const RecordWrite& write : save.checked)
                locks.records(write.table, write.keyColumns, {write.key});
            locks.take(tx);
            // Compared only once the locks are held, so no other save can change a record between
            // this check and the writes below.
            requireUnchangedLocked(tx, save.checked);
        });
        for (int i = 0; i < save.rows.size(); ++i) {
            const DistributionSave::Row& row = save.rows.at(i);
            if (!row.item) {
                if (!SaveProdWeight(row.estSN, row.code, save.date, row.weight, row.share))
                    failure = QStringLiteral("Save Product Weight Error!");
            } else if (row.weight && !SaveWeightByItem(row.code, save.area, *row.weight)) {
                failure = QStringLiteral("Save Item Weight Error!");
            }
            // Returning false undoes the earlier rows too: if row 2 fails, rows 0 and 1 are taken
            // back, although done has already been called for them.
            if (!failure.isEmpty())
                return false;
            if (done)
                done(i);
        }
        return true;
    });
    return failure;
}
