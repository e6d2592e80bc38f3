// The frame of the main window, built from the command table: menu tree, toolbar and
// status bar.
#include "app/command_table.h"
#include "app/main_window.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// For each top menu the whole item table is searched for rows naming it, so items appear in table
// order, and a row whose menu matches no top menu is not shown.
void MainWindow::buildMenus() {
    for (const TopMenu& top : CommandTable::topMenus()) {
        QMenu* menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.control);
        // The menu and its action are separate objects, so both get the name and the top menu can
        // be found as either.
        menu->menuAction()->setObjectName(top.control);
        ownMenus_ << menu->menuAction();
        bool first = true;
        for (const MenuRow& row : CommandTable::menuItems()) {
            if (row.menu != top.control)
                continue;
            // A line asked for by the first item is left out, so no menu begins with a separator.
            if (row.lineBefore && !first)
                menu->addSeparator();
            first = false;
            QAction* a = menu->addAction(row.caption);
            a->setObjectName(row.control);
            if (!row.shortcut.isEmpty())
                a->setShortcut(QKeySequence(row.shortcut));
            // The lambda keeps a reference to the row, not a copy, so the table behind menuItems()
            // has to outlive the action.
            connect(a, &QAction::triggered, this,
                    [this, &row] { runMenuCommand(row.control, row.action, row.errorsIgnored); });
        }
        // Called once the fixed items are in place, because the window list is appended at the end
        // of the menu.
        if (top.control == QLatin1String("mnuWindow"))
            buildWindowList(menu);
    }
    // These lookups depend on the object names set in the loop above. The toolbar item starts
    // ticked, and toggleToolbar keeps it in step from then on.
    menuItem(QStringLiteral("mnuInOut"))->setVisible(false);
    QAction* toolbarItem = menuItem(QStringLiteral("mnuOptionsToolbar"));
    toolbarItem->setCheckable(true);
    toolbarItem->setChecked(true);
}

// The open child windows follow the three arranging items.
void MainWindow::buildWindowList(QMenu* windowMenu) {
    // This separator marks the border: everything behind it is thrown away and rebuilt each time
    // the menu is about to open, so an item added later to this menu must stand before it.
    QAction* listStart = windowMenu->addSeparator();
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, listStart] {
        // actions() returns a copy of the list, so removing entries does not shift the indexes of
        // this loop. deleteLater keeps a removed action alive until control is back in the event
        // loop.
        const QList<QAction*> all = windowMenu->actions();
        for (int i = all.indexOf(listStart) + 1; i < all.size(); ++i)
            windowMenu->removeAction(all[i]), all[i]->deleteLater();
        int n = 0;
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            // A caption's own "&" is shown as written, not taken for a shortcut letter.
            QString caption = sub->windowTitle();
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The second window, titled "A&B", becomes "&2 A&&B", with 2 as its shortcut. The
            // caption is filled in last, so a "%1" inside a title is not taken for a place marker.
            QAction* a = windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
        }
    });
}

void MainWindow::buildToolbar() {
    tbMain_ = addToolBar(QStringLiteral("tbMain"));
    tbMain_->setObjectName(QStringLiteral("tbMain"));
    tbMain_->setMovable(false);
    for (const ToolRow& b : CommandTable::toolButtons()) {
        if (b.key.isEmpty()) {
            // Separators are stored too, which keeps positions in toolButtons_ equal to the row
            // positions in the table.
            toolButtons_ << tbMain_->addSeparator();
            continue;
        }
        // The desktop's icon for the command; the style's picture where its theme has none.
        QAction* a = new QAction(QIcon::fromTheme(b.icon, style()->standardIcon(b.picture)), b.key, tbMain_);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        // The lambda gets its own copy of the key and so does not depend on the table row.
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { tbMain_ButtonClick(key); });
        // Only the Edit button has a drop-down. Its entries report their caption, which
        // tbMain_ButtonMenuClick looks up in the same table.
        if (key == QLatin1String("Edit")) {
            auto* drop = new QMenu(tbMain_);
            for (const ToolMenuRow& entry : CommandTable::editDropDown()) {
                QAction* e = drop->addAction(entry.caption);
                e->setObjectName(entry.key);
                e->setData(entry.key);  // the tag, equal to the key
                const QString caption = entry.caption;
                connect(e, &QAction::triggered, this, [this, caption] { tbMain_ButtonMenuClick(caption); });
            }
            a->setMenu(drop);
        }
        // The toolbar creates the button when the action is added, so widgetForAction can find it
        // only after this line. MenuButtonPopup then splits it: the button itself runs the Edit
        // command, the arrow beside it opens the menu.
        tbMain_->addAction(a);
        if (a->menu())
            if (auto* tb = qobject_cast<QToolButton*>(tbMain_->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        toolButtons_ << a;
    }
}

void MainWindow::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    // The labels are named panel1 to panel8 and stored in that order, so panel n stands at index n
    // - 1 of panels_.
    for (int i = 1; i <= 8; ++i) {
        auto* label = new QLabel(sb);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        sb->addWidget(label);
        panels_ << label;
    }
}
