#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>

// Read-only price queries behind the data status indicator and the average prices.
class DataStatusQueries : public virtual EngineCore {
public:
    // Dates and prices of the variety observations of every outlet, any status:
    // EstSN, EstName, EstID, Date, Value1, EstStatus, EstSICcode, Dist; distinct rows,
    // by outlet, then date. Empty when there is none.
    QueryResult getEstDates() const;

    // Every price of the given months (dates of any day in them) in the outlets of
    // status 5, products and varieties alike: EstSN, EstSICcode, GeographicCode, Code,
    // Desc, IsProd, ProdSN, Date, Value1, Value1_Flag; by code, date, then region.
    // An empty month list is refused before any query.
    QueryResult GetAvgPrice(const QList<QDate>& arrDates) const;
};
