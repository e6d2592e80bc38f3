#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/reference_lists.h"
#include "engine/store/whole_list_read.h"

#include <QList>

// What an area window read of the area list, by area name. Its save replaces the whole
// list, so it writes every name it holds and every name stored when it saves: an area
// another window or user added, changed or removed since is asked about instead of
// being put back or dropped unasked.
class AreaListRead {
public:
    AreaListRead() : AreaListRead(QList<AreaRow>{}) {}
    explicit AreaListRead(const QList<AreaRow>& read);

    // The records a save of rows writes over the list stored now (storedNow: GetArea at
    // the save). A name it leaves out is removed: written as no name and no description.
    // Of two rows of one name the first counts.
    // None when rows are the list as read.
    QList<RecordWrite> writes(const QList<AreaRow>& rows, const QList<AreaRow>& storedNow) const;

private:
    WholeListRead read_;
};
