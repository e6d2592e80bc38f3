#pragma once

class FlexGrid;
class QMenu;
class QWidget;
struct EngineContext;

// The grid pop-up menu ("frmMenu"): the menu "Popup Menu" ("mnufile") that the grids of
// the host windows (grid_hosts.h) pop up, and its commands. Each command acts on the
// window given, the one in front; null means none. The main window's Edit items
// "Outlet", "Product" and "Price" run the first three on its window in front.
namespace GridMenu {

// A new menu whose commands act on host, deleted once it closes. "Clone Outlet" and
// "Delete Outlet" are enabled in the outlet search window only; the items that act on a
// row (the edits, notes, clone and delete) only when the menu is for a row (onRow).
QMenu* build(const EngineContext& context, QWidget& host, bool onRow);
// From now on the menu pops up whenever the right mouse button goes down over the host's
// grid, on the row under the pointer (FlexGrid::setRowMenu); below the last row, on none.
void attach(const EngineContext& context, QWidget& host, FlexGrid& grid);

// "Edit Outlet": the outlet of the selected row. In a window that is no host, the
// selected row of the outlet search window, when that is open.
void mnuEditEst_Click(QWidget* active);
// "Edit Product" and "Edit Price": the products or a new price window of the row's
// outlet (in the price window, of its outlet).
void mnuEditProd_Click(QWidget* active);
void mnuPrice_Click(QWidget* active);
// "Edit Notes": the note of the row's outlet.
void mnuNotes_Click(QWidget* active);
// "Refresh", "Clone Outlet", "Delete Outlet": what the window does for them.
void mnuRefresh1_Click(QWidget* active);
void mnuClone_Click(QWidget* active);
void mnuDel_Click(QWidget* active);
// "Save Grid": the window's grid as tab-separated text, by default
// "<data folder>Temp_<window name>.txt".
void mnuSave_Click(const EngineContext& context, QWidget* active);

}  // namespace GridMenu
