#pragma once

#include "ui/shared/print_layout.h"

#include <QList>
#include <QString>
#include <optional>

// Which of the commands that act on the window in front reach a window (the toolbar's
// "Save", "Delete" and "Refresh", the File menu's "Print"), by its objectName compared
// exactly, case and all. The window offers the commands through RoutedWindow
// (ui/shared/routed_window.h). A window that is not listed gets none of the three and
// prints its image.
struct WindowRoute {
    QString window;
    bool save = false;
    bool erase = false;  // the toolbar's "Delete"
    bool refresh = false;
    std::optional<PrintLayout> print;  // its grid prints so; none: the window's image
};

namespace ActiveWindowRoutes {

const QList<WindowRoute>& routes();
// The row of that window name; null when it has none.
const WindowRoute* find(const QString& window);

}  // namespace ActiveWindowRoutes
