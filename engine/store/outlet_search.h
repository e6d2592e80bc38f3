#pragma once

#include "engine/store/engine_core.h"
#include "engine/store/outlet_found.h"

#include <QString>
#include <optional>

// The read side of the outlet register: the outlet search of the search windows, the
// plain outlet list, and one outlet's status and weights area.
class OutletSearch : public virtual EngineCore {
public:
    // Search types of GetEst.
    enum SearchType {
        ByID = 1,             // EstID equal to the key word
        ByName = 2,           // EstName containing it
        ByArea = 3,           // EstSICcode containing it
        BySerialNumber = 4,   // the outlet whose EstSN is the key word
        AreaStratum = 5,      // EstSICcode equal to it, each outlet with its weight rows
        ByInitials = 6,       // EstName beginning with one of its (at most 6) characters
        ByRegion = 7,         // GeographicCode containing it
        ByAreaCode = 8,       // as ByArea
        All = 9,              // every outlet; the key word is ignored
        ByDistrict = 10,      // Dist containing it
        ByDataCollector = 11  // LastName containing it
    };

    // The outlets found, one row each and one empty row after them: 31 fields (see
    // outlet_search.cpp), or for AreaStratum 10 fields per outlet and weight row. Empty
    // when nothing matches (AreaStratum: the one empty row) and, without running a
    // query, for an empty key word or more than 6 initials. Letter case does not count;
    // the user's "%" and "_" keep their meaning as wildcards.
    QueryResult GetEst(int SearchType, const QString& KeyWord) const;
    // GetEst(All), read on a connection of its own beside the event loop (readRowsBeside):
    // no value when the user closed the progress display meanwhile.
    std::optional<QueryResult> everyOutletBeside() const;
    // Every outlet as GetEst(All) gives them and every outlet's weight rows as
    // GetEst(AreaStratum) gives those of one area, read at once beside the event loop:
    // no value when the user closed the progress display meanwhile.
    struct EveryStratum {
        QueryResult outlets;
        QueryResult strata;
    };
    std::optional<EveryStratum> everyStratumBeside() const;

    // Every outlet: fields EstID, EstName, EstSN; Empty when there is none.
    QueryResult GetOutletList() const;

    // True with the outlet's status in EstStatus, 0 when the outlet is not stored.
    bool GetEstStatus(int EstSN, int& EstStatus) const;

    // The outlet's weights area code, or "null" when the outlet is not stored.
    QString GetIndustryCode(int intEstSN) const;

private:
    // The statement of a search other than AreaStratum.
    SqlStatement outletSearch(int SearchType, const QString& KeyWord) const;
    // The outlets' weight rows of the AreaStratum search, by outlet and date, where condition holds.
    static SqlStatement strataStatement(const SqlStatement& condition);
};
