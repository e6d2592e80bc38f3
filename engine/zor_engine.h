#pragma once

#include "engine/compile/compile_parts.h"
#include "engine/queries/basket_save.h"
#include "engine/queries/classification.h"
#include "engine/queries/classification_workbooks.h"
#include "engine/queries/data_status.h"
#include "engine/queries/distribution_save.h"
#include "engine/queries/item_weights.h"
#include "engine/queries/outlet_weights.h"
#include "engine/queries/precompile_check.h"
#include "engine/queries/product_weights.h"
#include "engine/queries/time_series.h"
#include "engine/queries/variety_codes.h"
#include "engine/store/notes_store.h"
#include "engine/store/outlet_record.h"
#include "engine/store/outlet_search.h"
#include "engine/store/outlet_store.h"
#include "engine/store/price_archive.h"
#include "engine/store/price_store.h"
#include "engine/store/product_cloning.h"
#include "engine/store/product_queries.h"
#include "engine/store/product_store.h"
#include "engine/store/record_checks.h"
#include "engine/store/reference_lists.h"
#include "engine/store/repair_store.h"
#include "engine/store/table_store.h"
#include "engine/weights/outlet_weight_update.h"

// The one engine class: every procedure that needs data makes its own, calls it and
// lets it go. It is put together from one part per concern; it keeps no state between
// calls but the outlet record. Parts that other parts build on are virtual bases.
class ZOREngine final
    : public TableStore
    , public OutletRecord
    , public OutletStore
    , public OutletSearch
    , public ReferenceLists
    , public NotesStore
    , public virtual PriceStore
    , public PriceArchive
    , public virtual ProductStore
    , public ProductCloning
    , public ProductQueries
    , public RepairStore
    , public virtual RecordChecks
    , public virtual OutletWeightStore
    , public BasketStore
    , public OutletWeightUpdates
    , public virtual ProductWeightStore
    , public virtual ItemWeightStore
    , public DistributionStore
    , public VarietyCodeStore
    , public virtual ClassificationQueries
    , public ClassificationWorkbooks
    , public PreCompileCheckQuery
    , public DataStatusQueries
    , public TimeSeriesQueries
    , public CompileParts {
public:
    explicit ZOREngine(const EngineContext& context) : EngineCore(context) {}
    // The engine keeps the context by reference: a temporary one would be gone before
    // the first call.
    explicit ZOREngine(EngineContext&&) = delete;
};
