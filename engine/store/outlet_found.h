#pragma once

#include <QList>
#include <QVariant>

class QueryResult;

// One outlet of an outlet search result (GetEst, any type but AreaStratum): the fields
// the outlet lists show, as stored.
struct OutletFound {
    QVariant EstSN, EstID, EstName, EstSICcode, GeographicCode, Dist, LastName, EstStatus, EstNote;

    // The outlets of a result in its order, the spare row left out; none when Empty.
    static QList<OutletFound> rowsOf(const QueryResult& found);
};
