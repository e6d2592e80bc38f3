#pragma once

#include <QObject>

// On the application: a key pressed with Alt is a menu's or a button's letter, never
// typing. What no shortcut took is dropped before it reaches the control with the focus
// (a field, a grid, a sheet); an open menu still reads its letters.
class AltKeysTypeNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
