#include "ui/weights/item_weight_table_rows.h"

#include "engine/queries/item_weights.h"

#include <QHash>
#include <QStringList>

QList<QVariantList> ItemWeightTableBlock(const QueryResult& stored) {
    QStringList areas;
    QHash<QString, int> itemRow;  // code -> block row
    QList<QVariantList> block = {
        {QStringLiteral("COICOP-ICP"), QStringLiteral("Level"), QStringLiteral("Description")}};
    // Placed by (item, area) rather than by position, so that areas of unequal items
    // keep every weight under its own item. No weight stored (Null, or no row) is an
    // empty cell, which the sheet's save stores as Null again.
    QHash<QString, QHash<QString, QVariant>> weights;
    for (const ItemWeightRow& row : ItemWeightRow::rowsOf(stored)) {
        const QString code = row.ItemCode.toString();
        const QString area = row.Area.toString();
        if (!areas.contains(area))
            areas << area;
        if (!itemRow.contains(code)) {
            itemRow.insert(code, int(block.size()));
            block << QVariantList{code, row.ItemLevel, row.ItemDesc};
        }
        if (!weights[code].contains(area))
            weights[code].insert(area, row.Weight.isNull() ? QVariant() : QVariant(row.Weight.toDouble()));
    }
    for (const QString& area : areas)
        block[0] << area;
    for (int b = 1; b < block.size(); ++b) {
        const QHash<QString, QVariant>& own = weights.value(block[b].at(0).toString());
        for (const QString& area : areas)
            block[b] << own.value(area);
    }
    return block;
}
