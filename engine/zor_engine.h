#pragma once

#include "engine/queries/classification.h"
#include "engine/queries/data_status.h"
#include "engine/queries/item_weights.h"
#include "engine/queries/outlet_weights.h"
#include "engine/queries/precompile_check.h"
#include "engine/queries/product_weights.h"
#include "engine/queries/time_series.h"
#include "engine/queries/variety_codes.h"
#include "engine/store/table_store.h"

// The one engine class: every procedure that needs data makes its own, calls it and
// lets it go. It is put together from one part per concern; it keeps no state between
// calls but the outlet record.
class ZOREngine final : public TableStore,
                        public OutletWeightStore,
                        public ProductWeightStore,
                        public ItemWeightStore,
                        public VarietyCodeStore,
                        public ClassificationQueries,
                        public PreCompileCheckQuery,
                        public DataStatusQueries,
                        public TimeSeriesQueries {
public:
    explicit ZOREngine(const EngineContext& context = EngineContext::global()) : EngineCore(context) {}
};
