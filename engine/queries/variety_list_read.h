#pragma once

#include "engine/queries/variety_codes.h"
#include "engine/store/whole_list_read.h"

#include <QList>
#include <QString>

// What the variety chooser read of one parent's variety codes, by code. Its save
// replaces the parent's whole list, so it writes every code it holds and every code
// stored under the parent when it saves: a code another window or user added, changed
// or removed since is asked about instead of being put back or dropped unasked.
class VarietyListRead {
public:
    VarietyListRead() : VarietyListRead({}, {}) {}
    VarietyListRead(const QString& parent, const QList<VarietyCode>& read);

    const QString& parent() const { return parent_; }
    // The records a save of rows writes over the parent's list stored now (storedNow:
    // GetVCodeFromDB at the save). A code it leaves out is removed: written as no code.
    // None when rows are the list as read.
    QList<RecordWrite> writes(const QList<VarietyCode>& rows, const QList<VarietyCode>& storedNow) const;

private:
    QString parent_;
    WholeListRead read_;
};
