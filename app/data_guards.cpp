#include "app/data_guards.h"

#include "engine/store/engine_core.h"

namespace {

class GuardReads : public EngineCore {
public:
    using EngineCore::EngineCore;
    bool any(const char* statement) const { return readValue(SqlStatement(statement)).isValid(); }
};

}  // namespace

namespace DataGuards {

bool hasOutlets() { return GuardReads().any("SELECT EstSN FROM tblEst ORDER BY EstSN LIMIT 1"); }

bool hasWeightDate() { return GuardReads().any("SELECT [Date] FROM tblEstWeight ORDER BY [Date] LIMIT 1"); }

}  // namespace DataGuards
