/*
 * Holds the tables that drive the outlet search frame: one row per search option, a variant of
 * those rows for the outlet selection, and the choices for the list's last column. Each table is
 * built at its first call and then shared by reference for the life of the program, so callers may
 * keep references to it. Position carries meaning: OutletSearchOption::Id indexes the option rows,
 * and a last column's place is its button id.
 */
#include "ui/shared/outlet_search_options.h"

#include "engine/store/outlet_search.h"

namespace {
using SearchType = OutletSearch::SearchType;
using O = OutletSearchOption;
}  // namespace

// Rows must stay in the order of Id. No row disables a box here, so the frame keeps them all open.
// The search by last column has type 0, which sends find() to the type of the chosen last column.
const QList<OutletSearchOption>& OutletSearchOptions() {
    static const QList<OutletSearchOption> rows = {
        {"optEstID",
         "Search by Outlet ID",
         "",
         "txtEstID",
         SearchType::ByID,
         true,
         {O::Ind, O::Keyword, O::Aph, O::District},
         {}},
        {"optKeyword",
         "Search by Key Words",
         "",
         "txtKeyword",
         SearchType::ByName,
         true,
         {O::EstID, O::Ind, O::Aph, O::District},
         {}},
        {"optInd",
         "Search by Area (W)",
         "Search by Area (weights available)",
         "txtInd",
         SearchType::ByArea,
         true,
         {O::EstID, O::Keyword, O::Aph},
         {}},
        {"optAph",
         "Search Alphabetically",
         "",
         "txtLetter",
         SearchType::ByInitials,
         false,
         {O::EstID, O::Keyword, O::Ind, O::District},
         {}},
        {"optDistrict",
         "Search by Last Column",
         "Search by Area (Compilable)",
         "txtDistrict",
         0,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph},
         {}},
        {"optListall",
         "List All Outlet",
         "",
         nullptr,
         SearchType::All,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph, O::District},
         {}},
    };
    return rows;
}

const QList<OutletSearchOption>& OutletSelectionOptions() {
    static const QList<OutletSearchOption> rows = [] {
        // What the selection does otherwise, by option: the boxes cleared and disabled.
        const QList<std::pair<QList<O::Id>, QList<O::Id>>> boxes = {
            {{O::Ind, O::Keyword, O::District}, {O::Ind, O::Keyword, O::District}},
            {{O::EstID, O::Ind, O::District}, {O::EstID, O::Ind, O::District}},
            {{O::EstID, O::Keyword, O::District}, {O::EstID, O::Keyword, O::District}},
            {{O::EstID, O::Keyword, O::Ind, O::District}, {O::District}},
            {{O::EstID, O::Ind, O::Keyword, O::Aph, O::District}, {O::EstID, O::Ind, O::Keyword}},
            {{O::EstID, O::Ind, O::Keyword, O::District}, {}},
        };
        QList<OutletSearchOption> selection = OutletSearchOptions();
        // Row i of boxes belongs to option i, so both lists need the same length and order. For i
        // = 1, the key words, the boxes of EstID, Ind and District are cleared and disabled. The
        // search by last column also clears its own box, and the full list disables none and
        // leaves the initials as they are.
        for (int i = 0; i < selection.size(); ++i)
            std::tie(selection[i].clears, selection[i].disables) = boxes[i];
        selection[O::District].tip = "Search by Data Collector";
        selection[O::Listall].caption = "List All Establishment";
        return selection;
    }();
    return rows;
}

// The first row is the one the frame checks when it is built. The member pointer lets the list
// read its last field without a case for each column.
const QList<OutletLastColumn>& OutletLastColumns() {
    static const QList<OutletLastColumn> columns = {
        {"optAreaW", "Area (Weight)", "Area (Weights)", &OutletFound::EstSICcode, SearchType::ByAreaCode},
        {"optAreaC", "Area (Compilable)", "Area (Compilable)", &OutletFound::GeographicCode, SearchType::ByRegion},
        {"optDist", "District", "District", &OutletFound::Dist, SearchType::ByDistrict},
        {"optCollector", "Data Collector", "Data Collector", &OutletFound::LastName, SearchType::ByDataCollector},
    };
    return columns;
}
