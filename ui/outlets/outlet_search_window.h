#pragma once

#include "engine/store/query_result.h"
#include "ui/shared/child_window.h"
#include "ui/shared/grid_hosts.h"
#include "ui/shared/note_source.h"
#include "ui/shared/outlet_search_panel.h"
#include "ui/shared/routed_window.h"

#include <QList>
#include <QPointer>

class CommandProgress;
class FlexGrid;
class QGroupBox;

// "Search for Outlet" ("frmEstEdit"): finds outlets by outlet ID, name words, weights
// area, initial letters, the value of a chosen last column, or lists them all; shows
// them in a sortable list with note pictures and grey rows for outlets that do not
// report; opens, adds and deletes outlets, and pops up the grid menu. One at a time.
class OutletSearchWindow
    : public ChildWindow
    , public GridMenuCommands
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    OutletSearchWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~OutletSearchWindow() override;

    // The one window, maximised in the main area: the open one comes to the front.
    static OutletSearchWindow* open(EngineContext& context, MainFrame& frame);

    void Form_Load();
    // Runs the search of the chosen option and fills the list.
    void cmdGo_Click();
    // The current search again ("List All Outlet" lists all again).
    void cmdRefresh_Click();
    // Chooses "List All Outlet", clears the boxes and lists every outlet.
    void optListall_Click();
    // Opens the outlet of the selected row.
    void cmdEdit_Click();
    void cmdAddNew_Click();
    // Deletes the outlet of the selected row after the user's yes, then lists all.
    void cmdDelete_Click();
    void cmdCancel_Click();

    // What the last search found: one row per outlet and a spare row; empty when it
    // found none.
    const QueryResult& gEstList() const { return found_; }

    // The grid menu's commands on this window.
    void refreshFromGridMenu() override { cmdRefresh_Click(); }
    void cloneFromGridMenu() override;
    void deleteFromGridMenu() override;
    // The toolbar's Refresh and the File menu's Print ("Edit Outlet").
    void routedRefresh() override { cmdRefresh_Click(); }
    const FlexGrid* printedGrid() const override { return grid_; }
    // The notes editor edits the note of the selected row's outlet; its picture follows.
    NoteTarget noteTarget(int kind) const override;
    void noteEditorClosed(int) override { cmdRefresh_Click(); }

    using Option = OutletSearchOption::Id;

protected:
    void busyChanged(bool busy) override;

private:
    Option chosenOption() const;
    // The handling of an option the user chose.
    void optionChosen(Option option);

    // The commands' work; failures are raised to the command that reports them.
    void search();
    // The outlets of found_ in the grid, or the words that there are none.
    void showFound(CommandProgress* progress);
    // Takes a deleted outlet off found_ and the grid, known by its serial number (a
    // clone carries the same ID).
    void dropOutlet(int estSN);
    void listAll();
    void refresh();
    void resetGrid();
    void deleteSelectedOutlet(bool listAllAfter);
    void selectRow(int row);
    void sortAfterMove();

    MainFrame& frame_;
    OutletSearchPanel* searchFrame_;
    QGroupBox* gridFrame_;
    QGroupBox* buttonFrame_;
    FlexGrid* grid_;
    QueryResult found_;
};
