#pragma once

#include "engine/store/query_result.h"

#include <QList>
#include <QString>

// One row of the product classification picker's tree: a node of levels 1 to 6, or a
// structured product description (a leaf of level 7).
struct ClassificationRow {
    QString code;    // COICOP-ICP code of a node; SPD code of a leaf
    QString coicop;  // COICOP code
    QString level;   // the level as stored; "7" for a leaf
    QString title;
    bool isNode = true;
    int outlineLevel = 0;
    QString titleNote;  // explanatory notes, on level-6 nodes that carry a description
    QString coicopNote;
    QVariant entryId;  // of a leaf: the stored entry it stands for, whose own code a pick gives
};

// The tree rows of a classification read (GetCPI, GetCPIByCode), in order: a level-7
// entry with an SPD code gives a leaf; a level-6 entry with an SPD code its node and a
// leaf (without COICOP code); any other entry with a code its node; an entry without a
// code gives no row.
QList<ClassificationRow> ClassificationRows(const QueryResult& result);
