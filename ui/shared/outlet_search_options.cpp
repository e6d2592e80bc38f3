#include "ui/shared/outlet_search_options.h"

#include "engine/store/outlet_search.h"

namespace {
using SearchType = OutletSearch::SearchType;
}

const QList<OutletSearchOption>& OutletSearchOptions() {
    using O = OutletSearchOption;
    static const QList<OutletSearchOption> rows = {
        {"optEstID",
         "Search by Outlet ID",
         "",
         "txtEstID",
         SearchType::ByID,
         true,
         {O::Ind, O::Keyword, O::Aph, O::District}},
        {"optKeyword",
         "Search by Key Words",
         "",
         "txtKeyword",
         SearchType::ByName,
         true,
         {O::EstID, O::Ind, O::Aph, O::District}},
        {"optInd",
         "Search by Area (W)",
         "Search by Area (weights available)",
         "txtInd",
         SearchType::ByArea,
         true,
         {O::EstID, O::Keyword, O::Aph}},
        {"optAph",
         "Search Alphabetically",
         "",
         "txtLetter",
         SearchType::ByInitials,
         false,
         {O::EstID, O::Keyword, O::Ind, O::District}},
        {"optDistrict",
         "Search by Last Column",
         "Search by Area (Compilable)",
         "txtDistrict",
         0,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph}},
        {"optListall",
         "List All Outlet",
         "",
         nullptr,
         SearchType::All,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph, O::District}},
    };
    return rows;
}

const QList<OutletLastColumn>& OutletLastColumns() {
    static const QList<OutletLastColumn> columns = {
        {"optAreaW", "Area (Weight)", "Area (Weights)", 2, SearchType::ByAreaCode},
        {"optAreaC", "Area (Compilable)", "Area (Compilable)", 29, SearchType::ByRegion},
        {"optDist", "District", "District", 13, SearchType::ByDistrict},
        {"optCollector", "Data Collector", "Data Collector", 9, SearchType::ByDataCollector},
    };
    return columns;
}
