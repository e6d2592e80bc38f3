#pragma once

#include <QList>

class QMdiSubWindow;
class QMenu;
class QString;
class QWidget;
class WorksheetPage;

// What a window may ask of the main window. The main window implements it and the
// program hands it to the windows that need it at construction; no window includes
// the program (app/).
class MainFrame {
public:
    // Menu items a window switches on or off while it is open.
    enum class MenuItem { Save, Delete, Print, MainMenu, Edit, Close };
    enum class Show { Normal, Maximized };

    virtual ~MainFrame() = default;

    // Puts a window into the main area and shows it; it is deleted when it closes.
    virtual QMdiSubWindow* showChild(QWidget* window, Show how) = 0;
    // Brings a window of the main area to the front, from an icon too.
    virtual void activateChild(QWidget* window) = 0;
    // The window in front of the main area; null when none is open.
    virtual QWidget* activeChild() const = 0;
    virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;
    // Toolbar buttons by number from 1, separators counted.
    virtual void setToolButtonsEnabled(int from, int to, bool enabled) = 0;
    // Status panel 8 and the maintenance items follow the database kind (1 the file,
    // 2 or 3 the server; other values change nothing).
    virtual void showDataSourceKind(int dataSource) = 0;
    // The parent of dialogs and separate windows.
    virtual QWidget* frameWidget() = 0;
    // A window's own menus: while it is the window in front, the menu bar shows them in
    // place of the main window's. The window owns them; they go with it.
    virtual void setChildMenus(QWidget* window, const QList<QMenu*>& menus) = 0;
    // Shows the one worksheet window as the active child, made and loaded first when
    // none is open, for a sheet writer of another window to write its table into. The
    // book is emptied first, nothing of it left around the table (no sheet, merge, pane,
    // name or format), and the window takes the sheet's title and no file: the next Save
    // asks for a name. A book with unsaved changes is asked about first; null when the
    // user keeps it (Cancel, or a save that failed).
    virtual WorksheetPage* openCleanWorksheet(const QString& sheetTitle) = 0;
};
