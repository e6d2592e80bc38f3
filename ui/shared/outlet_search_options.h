#pragma once

#include "engine/store/outlet_found.h"

#include <QList>

// The search options of an outlet search frame, in their order: control, caption,
// tooltip, box, search type of the record store (0: the last column's), whether the key
// is refused only when empty as typed (else when blank; it is trimmed either way), the
// boxes the option clears when it is chosen and the boxes it disables then (its own box
// is enabled).
struct OutletSearchOption {
    enum Id { EstID, Keyword, Ind, Aph, District, Listall };
    const char* control;
    const char* caption;
    const char* tip;
    const char* box;  // null: none
    int searchType;
    bool refusesEmptyOnly;
    QList<Id> clears;
    QList<Id> disables;
};
// The options of "Search for Outlet".
const QList<OutletSearchOption>& OutletSearchOptions();
// The options of the outlet selection of the price input sheet: the full list is of
// establishments, the last-column search is told as the data collector's, and choosing an
// option disables the boxes of the others.
const QList<OutletSearchOption>& OutletSelectionOptions();

// The last columns of the list: control, caption, heading, field of the search result,
// and the search type of "Search by Last Column" in that field.
struct OutletLastColumn {
    const char* control;
    const char* caption;
    const char* heading;
    QVariant OutletFound::*field;
    int searchType;
};
const QList<OutletLastColumn>& OutletLastColumns();
