#pragma once

#include "tests/app/app_fixture.h"
#include "tests/support/screen/desktop_focus.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

// The program over the example register as a person meets it: the desktop hands the main
// window the focus back after each dialog, box or progress window (DesktopFocus), and the
// boxes and file dialogs are the real ones.
class FrontTest : public ExampleProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The event loop turned until the desktop has handed the focus back.
    static void settle();
    // The window is the one in front, holds the focus, and the main area shows it as it
    // paints itself, no other window over it.
    ::testing::AssertionResult inFront(QWidget* window) const;
    // The window is the one in front and the main area shows it, wherever the focus is
    // (a box's, while the box is up).
    ::testing::AssertionResult shownInFront(QWidget* window) const;

    std::unique_ptr<DesktopFocus> desktop;
};

// What shows over the main window while it lives: each dialog, box or progress window
// named as it shows (its object name, else its class), and each modal one closed with
// Escape, as a person who cancels does.
class OverTheMainWindow : public QObject {
public:
    OverTheMainWindow();
    ~OverTheMainWindow() override;
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
};
