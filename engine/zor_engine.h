#pragma once

#include "engine/store/price_archive.h"
#include "engine/store/price_store.h"
#include "engine/store/product_cloning.h"
#include "engine/store/product_queries.h"
#include "engine/store/product_store.h"
#include "engine/store/table_store.h"

// The one engine class: every procedure that needs data makes its own, calls it and
// lets it go. It is put together from one part per concern; it keeps no state between
// calls but the outlet record.
class ZOREngine final : public TableStore,
                        public virtual PriceStore, public PriceArchive,
                        public virtual ProductStore, public ProductCloning, public ProductQueries {
public:
    explicit ZOREngine(const EngineContext& context = EngineContext::global()) : EngineCore(context) {}
};
