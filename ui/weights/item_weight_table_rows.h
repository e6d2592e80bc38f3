#pragma once

#include "engine/store/query_result.h"

#include <QList>
#include <QVariantList>

// The table form of the item-weight worksheet from the stored item weights (ItemCode,
// ItemDesc, ItemLevel, Area, Weight in the order they were saved): row 0 "COICOP-ICP",
// "Level", "Description" and one area per column in the order first met; then one row
// per item code in the order first stored, with its level and description from its
// first row and its weight in each area from that area's own row (an empty cell where
// the area holds no weight for it: a Null weight, or no row).
QList<QVariantList> ItemWeightTableBlock(const QueryResult& stored);
