#pragma once

#include <QList>
#include <QString>

class FlexGrid;
class QWidget;

// The windows whose grid pops up the grid menu (grid_menu.h), and where the menu finds a
// row's outlet in that grid. A window joins by its row in GridHosts() (grid_hosts.cpp):
// its objectName, its grid's objectName and the columns; it then pops the menu up when
// the right mouse button goes down over that grid (FlexGrid::setRowMenu). What the menu
// asks a window to do beyond reading its grid comes through GridMenuCommands.
struct GridHost {
    // How the menu answers a row without an outlet serial number (a row computed over
    // several outlets): no test, the report's or the preview's message, or silently.
    enum class Aggregates { None, Report, Preview, Quiet };

    QString form;
    QString grid;
    // Columns the menu reads, counted from 0 as the window fills them (wherever the
    // user has moved them); -1 where the window has none.
    int estSN;
    int estName;
    int estID;
    int productCode;
    Aggregates aggregates;
};

const QList<GridHost>& GridHosts();
// The row of a window by its objectName; null when it is no host.
const GridHost* FindGridHost(const QString& form);
// The host's grid in that window; null when the window is no host or has no such grid.
FlexGrid* HostGrid(const QWidget& window);

// What a host window does for the menu's commands that act on the window itself.
class GridMenuCommands {
public:
    virtual ~GridMenuCommands() = default;
    // "Refresh": the window's list again; nothing by default.
    virtual void refreshFromGridMenu() {}
    // "Clone Outlet" and "Delete Outlet" of the selected row; the outlet search window's.
    virtual void cloneFromGridMenu() {}
    virtual void deleteFromGridMenu() {}
};
