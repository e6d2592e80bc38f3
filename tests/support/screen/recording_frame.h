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
        front = window;
    }
    void setMenuEnabled(MenuItem item, bool enabled) override { menus[item] = enabled; }
    void setToolButtonsEnabled(int from, int to, bool enabled) override;
    void showDataSourceKind(int dataSource) override { dataSourceKinds << dataSource; }
    QWidget* frameWidget() override { return nullptr; }
    // The window last shown or activated while it is visible, else the last one shown
    // that is still visible.
    QWidget* activeChild() const override;
    void setChildMenus(QWidget* window, const QList<QMenu*>& menus) override { childMenus[window] = menus; }

    QList<QPointer<QWidget>> children;
    QList<QWidget*> activated;
    QPointer<QWidget> front;
    QMap<QWidget*, QList<QMenu*>> childMenus;
    QMap<MenuItem, bool> menus;
    QStringList toolButtonChanges;  // "from..to on" or "from..to off"
    QList<int> dataSourceKinds;
    std::function<void(QWidget*)> onShow;  // a test's look at each window shown
};
