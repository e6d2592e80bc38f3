#pragma once

#include "engine/validation/active_products.h"

#include <QString>
#include <vector>

// The priced products and varieties on their way to a new list window, as the one
// argument of its command: the search text, then code, description and product flag of
// each row.
struct ActiveProductList {
    QString searchText;
    std::vector<ActiveProductRow> rows;
};

QString activeProductArgument(const ActiveProductList& list);
ActiveProductList activeProductsOfArgument(const QString& argument);
