#include "engine/queries/item_weights_read.h"

#include <QSet>

namespace {

QString keyOf(const ItemWeightRow& row) { return row.ItemCode.toString() + QLatin1Char('\x1f') + row.Area.toString(); }

QHash<QString, ItemWeightRow> byKey(const QList<ItemWeightRow>& rows) {
    QHash<QString, ItemWeightRow> weights;
    for (const ItemWeightRow& row : rows)
        if (const QString key = keyOf(row); !weights.contains(key))
            weights.insert(key, row);
    return weights;
}

QVariantList valuesOf(const ItemWeightRow& row) {
    return {row.ItemCode, row.Area, row.ItemDesc, row.ItemLevel, row.Weight};
}

}  // namespace

ItemWeightsRead::ItemWeightsRead(const QList<ItemWeightRow>& read) : read_(byKey(read)) {}

QList<RecordWrite> ItemWeightsRead::writes(const QList<ItemWeightRow>& rows,
                                           const QList<ItemWeightRow>& storedNow) const {
    const QHash<QString, ItemWeightRow> kept = byKey(rows);
    QList<ItemWeightRow> keys;
    QSet<QString> seen;
    for (const QList<ItemWeightRow>* list : {&rows, &storedNow})
        for (const ItemWeightRow& row : *list)
            // A weight read and gone from both is removed by neither.
            if (const QString key = keyOf(row); !seen.contains(key)) {
                seen.insert(key);
                keys << row;
            }
    QList<RecordWrite> writes;
    for (const ItemWeightRow& row : keys) {
        const QString code = row.ItemCode.toString();
        const QString area = row.Area.toString();
        RecordWrite write;
        write.label = QStringLiteral("Item %1 in area %2").arg(code, area);
        write.table = QStringLiteral("tblItemWeight");
        write.keyColumns = {QStringLiteral("ItemCode"), QStringLiteral("Area")};
        write.key = {code, area};
        // The order of saving: the first row of an item and area counts.
        write.order = QStringLiteral("CASE WHEN ItemSeq IS NULL THEN 1 ELSE 0 END, ItemSeq");
        write.columns = {QStringLiteral("ItemCode"), QStringLiteral("Area"), QStringLiteral("ItemDesc"),
                         QStringLiteral("ItemLevel"), QStringLiteral("Weight")};
        write.fieldNames = {QStringLiteral("code"), QStringLiteral("area"), QStringLiteral("description"),
                            QStringLiteral("level"), QStringLiteral("weight")};
        if (const auto found = read_.constFind(keyOf(row)); found != read_.constEnd())
            write.read = valuesOf(*found);
        const auto own = kept.constFind(keyOf(row));
        write.values = own == kept.constEnd() ? QVariantList(write.columns.size()) : valuesOf(*own);
        writes << write;
    }
    return writes;
}
