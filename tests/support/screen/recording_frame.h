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
    QWidget* activeChild() const override { return active; }
    void setMenuEnabled(MenuItem item, bool enabled) override { menus[item] = enabled; }
    void setToolButtonsEnabled(int from, int to, bool enabled) override;
    void showDataSourceKind(int dataSource) override { dataSourceKinds << dataSource; }
    void showWindowMenus(QWidget* window, const QList<QMenu*>& menus) override { windowMenus[window] = menus; }
    QWidget* frameWidget() override { return nullptr; }

    QList<QPointer<QWidget>> children;
    QList<QWidget*> activated;
    QPointer<QWidget> active;  // the window last shown or activated; a test may set it
    QMap<MenuItem, bool> menus;
    QStringList toolButtonChanges;  // "from..to on" or "from..to off"
    QList<int> dataSourceKinds;
    QMap<QWidget*, QList<QMenu*>> windowMenus;
    std::function<void(QWidget*)> onShow;  // a test's look at each window shown
};
