#pragma once

#include "engine/queries/item_weights.h"
#include "engine/store/whole_list_read.h"

#include <QList>

// What the item-weight table written into the worksheet read of the stored weights, by
// item and area. Its save replaces the whole table, so it writes every weight the sheet
// holds and every weight stored when it saves: one another window or user added,
// changed or removed since is asked about instead of being put back or dropped unasked.
class ItemWeightsRead {
public:
    ItemWeightsRead() : ItemWeightsRead(QList<ItemWeightRow>{}) {}
    explicit ItemWeightsRead(const QList<ItemWeightRow>& read);

    // The records a save of rows (ItemWeightRow::sheetRows) writes over the table stored
    // now (storedNow: GetItemWeight at the save). A weight it leaves out is removed:
    // written as no row. Of two rows of one item and area the first counts.
    // None when rows are the table as read, items and areas in the order read.
    QList<RecordWrite> writes(const QList<ItemWeightRow>& rows, const QList<ItemWeightRow>& storedNow) const;

private:
    WholeListRead read_;
};
