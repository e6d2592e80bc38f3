#pragma once

#include "engine/compile/builder_common.h"
#include "engine/compile/chain_link.h"
#include "engine/queries/classification.h"

// The price-chain builder of a compilation by product.
class BuilderProduct
    : public virtual MonthlyPrices
    , public virtual ChainLink
    , public virtual ClassificationQueries {
public:
    // The total row, then the classification nodes of levels 1 to 6 above the active
    // outlets' products in the classification's order; in place of each product node,
    // per outlet that prices it, a product row followed by that outlet's variety rows,
    // each with the prices of the request's three months. Rows of two outlets with the
    // same code stay apart; a product node without price rows leaves no row. No
    // product at all: no rows, state Built; cancelled: state Cancelled. caption hears
    // each of the build's two steps begin.
    PriceChain BldProProdPrice(const CompileRequest& request, const BuildCaption& caption = {}) const;
};
