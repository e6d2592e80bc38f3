#pragma once

#include "engine/store/area_list_read.h"
#include "engine/store/reference_lists.h"
#include "ui/shared/child_window.h"

#include <QColor>
#include <QFont>
#include <QSet>

class FlexGrid;
class MainFrame;
class QGroupBox;
class QPushButton;

// "Add/Edit Area to the System" ("frmAddArea"): the weights areas in an editable grid,
// names in column 0 and descriptions in column 1 from row 1. Save writes the grid's
// rows that have a name over the whole area list. Each opening makes a new window.
// The area grid's columns.
namespace AreaListCol {
enum : int { Name = 0, Description, Count };
}

class AreaWindow : public ChildWindow {
    Q_OBJECT
public:
    AreaWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modZORVMain.LoadArea: the open area window comes to the front; else a new one on
    // the stored areas, the focus on "Add". A failing read is raised, and no window opens.
    static AreaWindow* LoadArea(EngineContext& context, MainFrame& frame);

    void cmdAdd_Click();
    void cmdDelete_Click();
    bool cmdSave_Click();  // true when the list was stored
    void cmdRefresh_Click();
    void cmdCancel_Click();
    void vsfg_Click(int row, int col);

private:
    void load(const QList<AreaRow>& areas);
    void paintRow(int row);
    // An editor closed on a cell: one left as it was, and not changed before, loses the
    // mark of its click.
    void editClosed(int row, int col);

    MainFrame& frame_;
    AreaListRead read_;  // what the window read of the list its Save replaces
    // The cell clicked for editing: its text and looks before the click.
    struct Clicked {
        int row = -1;
        int col = -1;
        QString text;
        QColor back;
        QColor fore;
        QFont font;
    } clicked_;
    QSet<std::pair<int, int>> changedCells_;  // cells whose text changed since the last save
    QGroupBox* gridFrame_;
    FlexGrid* grid_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* refresh_;
    QPushButton* cancel_;
};
