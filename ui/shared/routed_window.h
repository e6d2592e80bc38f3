#pragma once

#include <QList>

class FlexGrid;

// What a window of the main area offers the commands that act on the window in front:
// the toolbar's "Save", "Delete" and "Refresh" and the File menu's "Print".
//
// A window joins by deriving from this class beside ChildWindow and overriding what it
// offers; the routing table (app/active_window_routes.cpp) says, by the window's
// objectName compared exactly, which of the three commands reach it and how its grid
// prints. With several windows of one kind open, only the one in front is reached.
// Nothing is needed for the toolbar's edit operations (Cut, Copy, Paste, Undo): they act
// on the window's focused text box, and do nothing when a grid, list or button has the
// focus.
class RoutedWindow {
public:
    virtual ~RoutedWindow() = default;

    // The window's own commands, as its buttons run them (its "&Save", "&Delete" and
    // "&Refresh"): they report their own failures.
    virtual void routedSave() {}
    virtual void routedDelete() {}
    virtual void routedRefresh() {}

    // The grid "Print" prints for a window that has a print layout in the routing table;
    // null, or a window without such a layout, prints the window's image.
    virtual const FlexGrid* printedGrid() const { return nullptr; }
    // The columns of that grid that name a row (region, level, code): they head every
    // page of a grid too wide for one. None: the grid's fixed columns, else its first.
    virtual QList<int> printedRowLabels() const { return {}; }
};
