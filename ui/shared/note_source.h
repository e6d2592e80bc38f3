#pragma once

#include <QDate>
#include <QString>

class FlexGrid;

// The key of the note a user asks for, as the window shows it.
struct NoteTarget {
    // The outlet's serial number as the window shows it; empty when the selected row or
    // the window holds no outlet (an outlet not saved yet, an aggregate row).
    QString outletSN;
    // The outlet ID for the editor's caption; empty where the window shows none.
    QString outletID;
    // Product and price notes: the product or variety code; empty when there is none.
    QString code;
    // Price notes: the date of the selected observation; invalid when no observation
    // row is selected.
    QDate date;
    // The selected row was added in the window and is not saved yet: it has no note, and
    // none can be stored for it until it is.
    bool notSaved = false;
};

// What a window offers the notes editor launcher (CommandId::OpenNotesEditor, argument
// the note kind: "1" outlet, "2" product or variety, "3" price).
//
// The launcher looks at the window in front, finds its objectName in its table of
// windows (ui/shared/notes_launcher.cpp: which kinds a window serves and what a row
// without an outlet says) and asks the window here; a window not in that table, or one
// not deriving from this class, is never asked and nothing happens. A window joins by
// deriving from this class beside ChildWindow and having its row in that table.
class NoteSource {
public:
    virtual ~NoteSource() = default;

    // The note of that kind at the window's selected grid row, or in its boxes.
    virtual NoteTarget noteTarget(int kind) const = 0;

    // The editor has closed: bring up to date what shows the note (the outlet window
    // reloads its outlet, the search window reruns its search, the product window
    // redraws every row's note picture from the database). Default: nothing.
    virtual void noteEditorClosed(int /*kind*/) {}
};

// The shown text of a column of the grid's selected row; empty when no row below the
// fixed rows is selected.
QString selectedRowText(const FlexGrid& grid, int col);
