/*
 * Drives the program through its menu items and then its start menu buttons, clearing away what
 * each command opened before running the next. Modeless windows are gathered once the command has
 * returned. A modal one can hold the command inside its own event loop, so a repeating timer looks
 * at it and closes it from there. Both paths go through look and close, which fill windows and
 * stayed for the tests to check.
 */
#include "tests/app/window_walk.h"

#include "app/command_table.h"
#include "app/start_menu_window.h"
#include "tests/support/clicks/button_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

namespace {

// Menu items that open no window: they end or rearrange the program, or act on the
// window in front.
const QSet<QString> kNoWindow = {
    QStringLiteral("mnuSave"),           QStringLiteral("mnuDelete"),        QStringLiteral("mnuPrint"),
    QStringLiteral("mnuClose"),          QStringLiteral("mnuExit"),          QStringLiteral("mnuSystemReset"),
    QStringLiteral("mnuOptionsToolbar"), QStringLiteral("mnuWindowCascade"), QStringLiteral("mnuWindowTile"),
    QStringLiteral("mnuWindowArrange"),  QStringLiteral("mnuHow"),
};

// The buttons by which a window closes itself without doing its work.
const QStringList kClosingButtons = {QStringLiteral("cmdCancel"), QStringLiteral("cmdClose"),
                                     QStringLiteral("cmdcancelP"), QStringLiteral("exitbutton")};

// The window's own Cancel (or Close) button, when it shows one the user can press.
QAbstractButton* closingButton(const QWidget* window) {
    // The order of the names decides, not the place in the window: a usable cmdCancel wins over a
    // cmdClose.
    for (const QString& name : kClosingButtons)
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name))
            if (button->isVisible() && button->isEnabled())
                return button;
    return nullptr;
}

}  // namespace

void WindowWalk::prepareData() {
    // MIN over no rows is NULL, which toInt turns into 0.
    const int estSN = scalar(QStringLiteral("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5")).toInt();
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, [Code], Curr_Date) VALUES (?, '11', ?)"),
         {estSN, QDate(2002, 8, 1)});
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {estSN});
}

void WindowWalk::watchModalWindows() {
    QObject::connect(&modalTimer_, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            look(modal);
            close(modal);
        }
    });
    modalTimer_.start(20);
}

void WindowWalk::look(QWidget* window) {
    windows << window->objectName();
    lookAt(*window);
}

void WindowWalk::close(QWidget* window) {
    const QPointer<QWidget> open = window;
    if (QAbstractButton* button = closingButton(window)) {
        // Taken before the click, which may destroy the button together with its window.
        const QString key = ButtonRecord::keyOf(button);
        clickWithMouse(button);
        QCoreApplication::processEvents();
        if (open && open->isVisible())
            stayed << key;
    }
    // A window without such a button, or one that outlived its click, is closed here so that the
    // walk can go on.
    if (open)
        open->close();
}

void WindowWalk::lookAndCloseWindows() {
    QCoreApplication::processEvents();
    // Guarded pointers, because closing one window may delete another still in the list.
    QList<QPointer<QWidget>> open;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        if (sub->widget())
            open << sub->widget();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != main && top->isVisible() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
            open << top;
    const QMessageBox::StandardButton saved = shell->program.answer;
    shell->program.answer = QMessageBox::No;
    for (const QPointer<QWidget>& window : open) {
        if (!window)
            continue;
        look(window);
        close(window);
    }
    // Events still pending are handled while the answer is No; only then is the former one put
    // back.
    QCoreApplication::processEvents();
    shell->program.answer = saved;
}

void WindowWalk::walkEveryWindow() {
    watchModalWindows();
    look(main);
    for (const MenuRow& row : CommandTable::menuItems()) {
        if (kNoWindow.contains(row.control) || row.action.command.isEmpty())
            continue;
        QAction* item = main->menuItem(row.control);
        if (!item) {
            ADD_FAILURE() << row.control.toStdString();
            continue;
        }
        // A disabled action ignores trigger.
        item->setEnabled(true);
        item->trigger();
        lookAndCloseWindows();
    }
    for (int n = 1; n <= CommandTable::startButtons().size(); ++n) {
        // The start menu is a window of the main area and is closed with the others, so it is
        // fetched anew for each button, numbered from 1.
        StartMenuWindow* start = main->startMenu() ? main->startMenu() : main->showStartMenu();
        clickWithMouse(start->button(n));
        lookAndCloseWindows();
    }
}
