#pragma once

#include "tests/app/app_fixture.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

// Opens every window the command table opens from the menus and the start menu, with
// every modal window that shows on the way, hands each to lookAt as it shows, and closes
// it by its Cancel button (or as the window's close button would when it has none),
// without saving.
class WindowWalk : public ExampleProgramTest {
protected:
    // Data that opens every window: a compiled month opens the archive and the time
    // series report; an outlet without weight opens the data check's list.
    void prepareData();
    // Starts looking at modal windows as they show.
    void watchModalWindows();
    // Every menu item's window, then every start menu button's.
    void walkEveryWindow();
    void look(QWidget* window);
    void close(QWidget* window);
    // Looks at the windows open in the main area and beside it, then closes them.
    void lookAndCloseWindows();
    // What the test reads of each window.
    virtual void lookAt(QWidget& window) = 0;

    QStringList windows;
    QStringList stayed;  // Cancel buttons whose window stayed open

private:
    QTimer modalTimer_;
};
