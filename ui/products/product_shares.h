#pragma once

#include <QList>
#include <QVariant>

// The shares of an outlet's basket and the weights they give (the product window's
// SumShares and CheckSharesAndWeights), over the grid's data rows in order.
struct ShareRow {
    bool isVariety = false;
    QVariant share;   // the Share cell: a number, a text, or empty
    QVariant weight;  // the Weight cell
};

enum class ShareCheck {
    Accepted = 0,       // the weights were worked out
    NotANumber = 1,     // the edited share, or a number the weights need, does not read
    ProductsOver = 2,   // the product shares add up to more than 100 %
    VarietiesOver = 3,  // one product's variety shares add up to more than 100 %
    BelowZero = 4,      // the edited share, or the adjusted weight, is below 0: nothing changed
};

// The sum of the product shares (products true), or of the shares of the varieties that
// follow one another from row start on. Empty or unreadable shares (below 0 among them)
// add nothing.
double SumShares(const QList<ShareRow>& rows, bool products, int start = 0);

// Checks the shares after the share of row edited was typed and, while they pass, sets
// every weight: a product's weight is the adjusted outlet weight times its share over the
// product total (2 decimals), a variety's the product's weight times its share over its
// group's total. An empty edited share becomes 0 first; an empty share of another product
// counts as 0. The edited share below 0 gives BelowZero before anything changes; another
// share below 0 does not read, as letters do not. An adjusted weight that is empty or no
// number gives NotANumber, one below 0 BelowZero, before any weight changes. Totals are
// compared rounded to 2 decimals (halves to even). On NotANumber the weights before the
// failing row keep their new values; on VarietiesOver those of the groups before the
// failing one.
ShareCheck CheckSharesAndWeights(QList<ShareRow>& rows, int edited, const QVariant& adjustedWeight);
