#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class FlexGrid;

// The values a window's cells refuse as they are typed: the cell goes back to what it
// held and the user reads why, and a Save that ends an edit whose value is refused saves
// nothing, never telling it saved past it.
class RefusedValues {
public:
    // Keeps what the cell of each edit of grid held when the edit began (held()), for
    // the cell to go back to.
    void follow(FlexGrid& grid);
    const QVariant& held() const { return held_; }
    // A value typed was refused and its cell holds what it held again: the words the user
    // reads, with "Nothing has been saved." while a Save ends the edit.
    QString refuse(const QString& why);
    // The same, told in a box at once.
    void tell(const QString& why);
    // Ends the grid's open edit as a Save begins (endEdit); false when the value typed
    // there was refused: the Save then saves nothing.
    bool endForSave(const std::function<void()>& endEdit);

private:
    QVariant held_;
    bool saving_ = false;
    bool refused_ = false;
};
