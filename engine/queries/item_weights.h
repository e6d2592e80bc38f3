#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QList>
#include <QVariantList>

// One stored item weight of GetItemWeight by its fields.
struct ItemWeightRow {
    QVariant ItemCode, ItemDesc, ItemLevel, Area, Weight;

    // The rows of a GetItemWeight result in its order; none when Empty.
    static QList<ItemWeightRow> rowsOf(const QueryResult& rows);
    // The rows SaveItemWeight stores of an item-weight sheet, in the order it stores them:
    // codes and areas as text, the level a whole number, the weight a number or Null. A
    // level that is no number, or beyond 16 bits, raises error 13. A column without an
    // area heading is passed over when it is empty and refused (ErrorNumber::Refused,
    // naming its letter) when it holds a value. A sheet that gives no row (no area
    // column, or no item with a code) is refused too, and so is a weight below 0 (naming
    // its cell).
    static QList<ItemWeightRow> sheetRows(const QList<QVariantList>& inArr);
};

// Item weights by area (tblItemWeight): the expenditure weight of each classification
// item in each weights area.
class ItemWeightStore : public virtual EngineCore {
public:
    // Replaces the table by an item-weight sheet, in one transaction: inArr[r][c] from
    // 0, row 0 holds three headings and then one area code per column, rows 1 up to the
    // next-to-last hold code, level, description and one weight per area (the last row
    // is a spare one and is not read). A row without a code is skipped; an empty weight
    // is stored as Null, one that is no number as 0. An empty level is stored as 0, a
    // fraction rounded to the nearest whole number (halves to even); a level that is no
    // number, or beyond 16 bits, raises error 13, and the table keeps its old rows. Rows
    // are stored area after area, each in sheet order, and keep that order (ItemSeq). A
    // sheet of no row to store is refused (ItemWeightRow::sheetRows): it never empties
    // the table.
    // checked: the records asked about before the save (ItemWeightsRead::writes); a
    // weight changed, added or removed since is refused and nothing is written.
    bool SaveItemWeight(const QList<QVariantList>& inArr, const QList<RecordWrite>* checked = nullptr) const;

    // ItemCode, ItemDesc, ItemLevel, Area, Weight of every area (AreaName empty) or of
    // one area, in the order in which they were saved; Empty when there is none.
    QueryResult GetItemWeight(const QString& AreaName = {}) const;

    // Sets the weight of one item in one area; nothing is added when it is not stored. A
    // weight below 0 is refused (ErrorNumber::Refused).
    bool SaveWeightByItem(const QString& iItemCode, const QString& iArea, double iWeight) const;
};
