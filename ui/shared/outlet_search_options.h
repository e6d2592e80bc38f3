#pragma once

#include <QList>

// The search options of the outlet search window, in their order: control, caption,
// tooltip, box, search type of the record store (0: the last column's), whether the key
// is refused only when empty as typed (else when blank; it is trimmed either way), and
// the boxes the option clears when it is chosen.
struct OutletSearchOption {
    enum Id { EstID, Keyword, Ind, Aph, District, Listall };
    const char* control;
    const char* caption;
    const char* tip;
    const char* box;  // null: none
    int searchType;
    bool refusesEmptyOnly;
    QList<Id> clears;
};
const QList<OutletSearchOption>& OutletSearchOptions();

// The last columns of the list: control, caption, heading, field of the search result,
// and the search type of "Search by Last Column" in that field.
struct OutletLastColumn {
    const char* control;
    const char* caption;
    const char* heading;
    int field;
    int searchType;
};
const QList<OutletLastColumn>& OutletLastColumns();
