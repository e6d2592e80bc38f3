#pragma once

#include <QColor>

class FlexGrid;

// The look of a compilation row by its level: 0 the total, 1 outlet or region, 2 to 6
// the classification, 7 products; varieties and any other level keep the grid's look
// (invalid colours).
struct LevelLook {
    QColor back;
    QColor fore;
    bool bold = false;
};
LevelLook LookOfLevel(int level);

// Paints columns firstCol..lastCol of a grid row with a level's look.
void PaintLevel(FlexGrid& grid, int row, int firstCol, int lastCol, const LevelLook& look);

// Red text: an imputed value.
inline const QColor ImputedRed{255, 0, 0};
