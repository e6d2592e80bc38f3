#pragma once

#include "engine/store/query_result.h"
#include "ui/shared/child_window.h"
#include "ui/shared/grid_hosts.h"
#include "ui/shared/note_source.h"
#include "ui/shared/outlet_search_panel.h"

class FlexGrid;
class QGroupBox;
class QLabel;

// "Create Excel Price Input Sheet" ("frmEstSel"): finds outlets as the outlet search
// does, lets the user tick them and writes the price input workbook for the products and
// varieties of the ticked ones; a link then opens the workbook. One at a time. An outlet
// deleted (DatabaseChanges::outletDeleted) leaves the list, the other ticks kept.
class OutletSelectionWindow
    : public ChildWindow
    , public GridMenuCommands
    , public NoteSource {
    Q_OBJECT
public:
    OutletSelectionWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~OutletSelectionWindow() override;

    // The one window, maximised in the main area: the open one comes to the front.
    static OutletSelectionWindow* open(EngineContext& context, MainFrame& frame);

    // Runs the search of the chosen option (none chosen: shows the last one's outlets
    // again) and fills the grid.
    void cmdGo_Click();
    // Chooses "List All Establishment" and lists every outlet.
    void optListall_Click();
    void cmdSelectAll_Click();
    // Gathers the ticked outlets' baskets and writes the workbook. A ticked outlet no
    // longer stored (deleted by another user) is named, leaves the list, and no workbook
    // is made.
    void cmdXlSheet_Click();
    void cmdRefresh_Click() { cmdGo_Click(); }
    void cmdClose_Click();
    // The link: opens the last workbook written by any window.
    void lblIMGExcel_Click();

    // The tick of a grid row: 1 ticked, 2 not.
    int tick(int row) const;
    void toggleTick(int row);

    void refreshFromGridMenu() override { cmdGo_Click(); }
    NoteTarget noteTarget(int kind) const override;

    using Option = OutletSearchOption::Id;

protected:
    void busyChanged(bool busy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optionChosen(Option option);
    void search();
    // The outlets of found_ in the grid, or the words that there are none.
    void showFound();
    // Takes the outlet off found_ and the grid; the other rows keep their ticks.
    void dropOutlet(int estSN);
    // The grid rows ticked.
    QList<int> tickedRows() const;
    void showLink(bool visible);

    OutletSearchPanel* searchFrame_;
    QGroupBox* gridFrame_;
    QGroupBox* buttonFrame_;
    FlexGrid* grid_;
    QLabel* imgExcel_;
    QLabel* lblIMGExcel_;
    // What the last search found: one row per outlet and a spare row; empty when it
    // found none.
    QueryResult found_;
};
