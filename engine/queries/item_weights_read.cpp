/*
 * Turns item weights into the keyed rows that WholeListRead compares, and leaves the comparison to
 * it. The constructor hands over the table's record shape, a label for each key and the rows as
 * read. A later save passes its own rows and those stored now through the same conversion, so all
 * three lists match column by column.
 */
#include "engine/queries/item_weights_read.h"

namespace {

// The key is text, so a code held as the number 101 and one held as "101" give the same key.
QList<ListedRow> listed(const QList<ItemWeightRow>& rows) {
    QList<ListedRow> listed;
    for (const ItemWeightRow& row : rows)
        listed.append({{row.ItemCode.toString(), row.Area.toString()},
                       {row.ItemCode, row.Area, row.ItemDesc, row.ItemLevel, row.Weight}});
    return listed;
}

RecordWrite itemWeightRecord() {
    RecordWrite shape;
    shape.table = QStringLiteral("tblItemWeight");
    shape.keyColumns = {QStringLiteral("ItemCode"), QStringLiteral("Area")};
    // The order of saving: the first row of an item and area counts.
    shape.order = QStringLiteral("CASE WHEN ItemSeq IS NULL THEN 1 ELSE 0 END, ItemSeq");
    // Must keep the order of the values built in listed and of fieldNames.
    shape.columns = {QStringLiteral("ItemCode"), QStringLiteral("Area"), QStringLiteral("ItemDesc"),
                     QStringLiteral("ItemLevel"), QStringLiteral("Weight")};
    shape.fieldNames = {QStringLiteral("code"), QStringLiteral("area"), QStringLiteral("description"),
                        QStringLiteral("level"), QStringLiteral("weight")};
    return shape;
}

}  // namespace

ItemWeightsRead::ItemWeightsRead(const QList<ItemWeightRow>& read)
    : read_(itemWeightRecord(),
            [](const QVariantList& key) {
                return QStringLiteral("Item %1 in area %2").arg(key.at(0).toString(), key.at(1).toString());
            },
            // The sheet's rows of items and columns of areas are stored in their order.
            listed(read), {0, 1}) {}

QList<RecordWrite> ItemWeightsRead::writes(const QList<ItemWeightRow>& rows,
                                           const QList<ItemWeightRow>& storedNow) const {
    return read_.writes(listed(rows), listed(storedNow));
}
