#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QList>
#include <QVariant>

// One area of GetArea by its fields, as stored.
struct AreaRow {
    QVariant AreaCode, AreaDesc;

    // The areas of a GetArea result in its order; none when Empty.
    static QList<AreaRow> rowsOf(const QueryResult& areas);
    // The list SaveAreaData takes, in the order given.
    static QueryResult resultOf(const QList<AreaRow>& areas);
};

// One country of GetCountryName by its fields, as stored.
struct CountryRow {
    QVariant cty_code, display_name;

    // The countries of a GetCountryName result in its order; none when Empty.
    static QList<CountryRow> rowsOf(const QueryResult& countries);
};

// The weights areas and the country list that the outlet windows pick from, and the
// opening of a new outlet window, which needs the country list.
class ReferenceLists : public virtual EngineCore {
public:
    // Every area (fields AreaCode, AreaDesc) in the order in which they were added;
    // Empty when there is none.
    QueryResult GetArea() const;

    // Replaces the whole area list by arrIn (fields AreaCode, AreaDesc; empty rows too)
    // in one transaction: on a failure the old list stays. Given what the window read
    // (AreaListRead::writes), an area changed since, or stored under a name none of the
    // writes holds, is refused (ErrorNumber::ChangedSinceRead) and the list stays.
    bool SaveAreaData(const QueryResult& arrIn, const QList<RecordWrite>* checked = nullptr) const;

    // The countries (fields cty_code, display_name) by name; Empty when no database is
    // configured or it cannot be read, which the configuration window takes as off line.
    QueryResult GetCountryName() const;

    // Whether a new, empty outlet window may open: not without a country list (no
    // database, or an empty country table), and then nothing is said.
    [[nodiscard]] bool AddEstNew() const;
};
