#pragma once

#include <QDate>
#include <QString>
#include <optional>

// One row of the product window as it reaches SaveProd. The fields keep the order of the
// window's row array (items 0 to 8).
struct ProductRow {
    // 0: the product number on a product row; a variety row ("V") has none.
    bool isVariety = false;
    int prodSN = 0;
    QString code;                  // 1: product code (13 characters) or variety code
    QString desc;                  // 2: empty keeps the stored description
    QString unit;                  // 3: empty keeps the stored unit
    std::optional<double> weight;  // 4: none keeps the stored weight
    std::optional<double> share;   // 5: a fraction; none keeps the stored share
    bool active = true;            // 6: stored negated as Excl_imputation
    int estSN = 0;                 // 7: the outlet's serial number; 0 when none
    QDate weightDate;              // 8: the date of the weight row (and of a placeholder price)
};

// The records of a row a save writes: the product or variety (tblProd) and its weight row
// (tblProdWeight).
struct ProductParts {
    bool record = true;
    bool weight = true;
};
