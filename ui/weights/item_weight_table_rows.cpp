#include "ui/weights/item_weight_table_rows.h"

#include <QHash>
#include <QStringList>

QList<QVariantList> ItemWeightTableBlock(const QueryResult& stored) {
    enum { Code, Desc, Level, Area, Weight };
    QStringList areas;
    QHash<QString, int> itemRow;  // code -> block row
    QList<QVariantList> block = {
        {QStringLiteral("COICOP-ICP"), QStringLiteral("Level"), QStringLiteral("Description")}};
    // Placed by (item, area) rather than by position, so that areas of unequal items
    // keep every weight under its own item.
    QHash<QString, QHash<QString, double>> weights;
    for (int r = 0; r < stored.rowCount(); ++r) {
        const QString code = stored.at(Code, r).toString();
        const QString area = stored.at(Area, r).toString();
        if (!areas.contains(area))
            areas << area;
        if (!itemRow.contains(code)) {
            itemRow.insert(code, int(block.size()));
            block << QVariantList{code, stored.at(Level, r), stored.at(Desc, r)};
        }
        const QVariant weight = stored.at(Weight, r);
        if (!weights[code].contains(area))
            weights[code].insert(area, weight.isNull() ? 0.0 : weight.toDouble());
    }
    for (const QString& area : areas)
        block[0] << area;
    for (int b = 1; b < block.size(); ++b) {
        const QHash<QString, double>& own = weights.value(block[b].at(0).toString());
        for (const QString& area : areas)
            block[b] << own.value(area, 0.0);
    }
    return block;
}
