#pragma once

#include "engine/store/query_result.h"

#include <QList>
#include <QString>
#include <QVector>

// The columns of the product window's grid.
namespace ProductCol {
enum { SN = 0, Code = 1, Desc = 2, Unit = 3, Weight = 4, Share = 5, Active = 6, Count = 7 };
}

// One row of an outlet's basket as the product window shows it: a product (its number in
// column 0) or a variety ("V").
struct ProductGridRow {
    bool isProduct = true;
    int prodSN = 0;
    QString code;
    QString desc;
    QString unit;
    double weight = 0;
    double share = 0;
    bool active = true;
    bool hasNote = false;
};

// The rows of the outlet's product list (GetProd, its spare row left out) in order, each
// with the weight and share of the weight row whose code is its own code trimmed (of two
// such rows the later one wins; none leaves 0 and 0) and its note flag (one per row).
QList<ProductGridRow> ProductGridRows(const QueryResult& products, const QueryResult& weights,
                                      const QVector<bool>& notes);

// The status of an outlet that is not active, as the product window names it; the empty
// text for a status it does not name.
QString InactiveStatusText(int status);
