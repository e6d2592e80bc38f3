#pragma once

#include "engine/store/changed_since_read.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

// One row of a list that a save replaces whole: its key, and its values by the records'
// columns.
struct ListedRow {
    QVariantList key;
    QVariantList values;
};

// What a window read of a list its save replaces whole, by key. The save writes every key
// it holds and every key stored when it saves: a row another window or user added,
// changed or removed since is asked about instead of being put back or dropped unasked.
// Of two rows of one key the first counts.
class WholeListRead {
public:
    using Label = std::function<QString(const QVariantList& key)>;

    // shape: the records' table, key columns, columns, field names and order; label names
    // the record of a key for the user. orderedParts: the parts of the key whose order (of
    // first showing) the list stores, so that rows only moved are a change too.
    WholeListRead(RecordWrite shape, Label label, const QList<ListedRow>& read, QList<int> orderedParts = {});

    // The records a save of rows writes over the list stored now (storedNow). A key it
    // leaves out is removed: written as no row, every column Null. None when rows are the
    // list as read: its user changed nothing, and the save writes nothing.
    QList<RecordWrite> writes(const QList<ListedRow>& rows, const QList<ListedRow>& storedNow) const;

private:
    // Whether rows by key are the list as read, value for value.
    bool isAsRead(const QHash<QString, QVariantList>& kept) const;
    // The values of each ordered part of the key in the order rows first show them.
    QList<QStringList> orderOf(const QList<ListedRow>& rows) const;

    RecordWrite shape_;
    Label label_;
    QHash<QString, QVariantList> read_;  // values by key
    QList<int> orderedParts_;
    QList<QStringList> readOrder_;
};
