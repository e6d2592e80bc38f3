#pragma once

#include <QStringList>

class QWidget;

// The disabled controls of a window and those among them whose text does not take the
// style's disabled colour (a forced colour that survives disabling), by object name or,
// without one, class name; read from the palettes the controls draw with, not from a
// picture of them.
struct DisabledLooks {
    QStringList disabled;
    QStringList lookingEnabled;
};
DisabledLooks DisabledControlsOf(QWidget& window);
