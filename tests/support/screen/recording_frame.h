#pragma once

#include "ui/shared/main_frame.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

// A main frame for windows tested on their own: the windows it is asked to show open
// as top-level windows that the frame owns (deleted with it), and what the window asks
// of the menus, toolbar and status panel is recorded.
class RecordingFrame : public MainFrame {
public:
    ~RecordingFrame() override;

    QMdiSubWindow* showChild(QWidget* window, Show how) override;
    void activateChild(QWidget* window) override {
        activated << window;
        active = window;
    }
    // The window last shown or activated; one shown here and closed since is no longer
    // in front, and the last one shown that is still open is.
    QWidget* activeChild() const override;
    void setMenuEnabled(MenuItem item, bool enabled) override { menus[item] = enabled; }
    void setToolButtonsEnabled(int from, int to, bool enabled) override;
    void showDataSourceKind(int dataSource) override { dataSourceKinds << dataSource; }
    QWidget* frameWidget() override { return nullptr; }
    void setChildMenus(QWidget* window, const QList<QMenu*>& menus) override { childMenus[window] = menus; }
    // No worksheet here: a test of a sheet writer uses WorksheetFrame.
    WorksheetPage* openCleanWorksheet(const QString& sheetTitle) override;

    QList<QPointer<QWidget>> children;
    QList<QWidget*> activated;
    QPointer<QWidget> active;  // the window last shown or activated; a test may set it
    QMap<QWidget*, QList<QMenu*>> childMenus;
    QMap<MenuItem, bool> menus;
    QStringList toolButtonChanges;  // "from..to on" or "from..to off"
    QList<int> dataSourceKinds;
    std::function<void(QWidget*)> onShow;  // a test's look at each window shown
};
