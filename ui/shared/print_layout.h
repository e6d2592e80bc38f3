#pragma once

#include <QString>

// How the File menu's "Print" prints a window's grid: the name of the print job, whether
// the print dialog comes first, and the page margins in twips (1440 to the inch). The
// orientation is the printer's own.
struct PrintLayout {
    QString documentName;
    bool showDialog = true;
    int sideMargin = 0;      // left and right
    int verticalMargin = 0;  // top and bottom
};
