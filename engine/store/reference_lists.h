#pragma once

#include "engine/store/engine_core.h"

// The weights areas and the country list that the outlet windows pick from, and the
// opening of a new outlet window, which needs the country list.
class ReferenceLists : public virtual EngineCore {
public:
    // Every area (fields AreaCode, AreaDesc) in the order in which they were added;
    // Empty when there is none.
    QueryResult GetArea() const;

    // Replaces the whole area list by arrIn (fields AreaCode, AreaDesc; empty rows too)
    // in one transaction: on a failure the old list stays.
    bool SaveAreaData(const QueryResult& arrIn) const;

    // The countries (fields cty_code, display_name) by name; Empty when no database is
    // configured or it cannot be read, which the configuration window takes as off line.
    QueryResult GetCountryName() const;

    // Asks the host for a new, empty outlet window; without a country list (no database,
    // or an empty country table) nothing opens and nothing is said. Errors of the window
    // are raised again with the source "AddEstNew, ZOREngine".
    void AddEstNew() const;
};
