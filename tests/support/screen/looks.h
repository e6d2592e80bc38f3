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

class QImage;

// The place a widget takes in its window as the screen shows it now: the window's
// picture as last painted, once the paints the event loop holds are done; not a fresh
// rendering, so a place the window failed to paint again still shows what stood there.
QImage OnScreen(const QWidget& widget);
// The same place as the window paints it now, for comparison.
QImage AsPainted(const QWidget& widget);
