#pragma once

#include "engine/compile/builder_common.h"
#include "engine/compile/chain_link.h"

#include <QHash>

// The price-chain builder of a compilation by region.
class BuilderRegion
    : public virtual MonthlyPrices
    , public virtual ChainLink {
public:
    // The total row; per region its region row, the classification rows of levels 2
    // to 6 its products hang under, one product row per product code of the region
    // and one variety row per outlet and variety, with the prices of the request's
    // three months on the variety rows. A variety whose product has no price row in
    // the months gets a product row of its own. No price row at all: state
    // NoPriceData; cancelled: state Cancelled; the cancel flag is cleared either way.
    // caption hears the build begin.
    PriceChain BldLocProdPrice(const CompileRequest& request, const BuildCaption& caption = {}) const;

protected:
    // The title of a classification node; a code missing from tblICPSPD fails.
    QString GetDesc(const QString& code) const;
};
