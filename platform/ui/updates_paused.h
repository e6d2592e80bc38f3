#pragma once

#include <QPointer>
#include <QWidget>

// Turns a widget's painting off for the length of a block (a grid filled row by row) and
// back on however the block ends, a thrown error included. Then the place the widget
// takes is painted again, in its parent too: with painting off, a widget hidden, emptied
// or moved marks nothing to repaint, and what it showed before would stay on the screen.
// Painting that was off before the block stays off (an outer block turns it back on).
class UpdatesPaused {
public:
    explicit UpdatesPaused(QWidget& widget);
    ~UpdatesPaused();
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

private:
    QPointer<QWidget> widget_;
    bool wasOn_;
};
