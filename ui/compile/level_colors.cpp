/*
 * Gives a compilation level its colours and boldness, and paints that look over a span of cells in
 * one grid row. The fill functions call both for the rows they load.
 */
#include "ui/compile/level_colors.h"

#include "platform/ui/flex_grid.h"

LevelLook LookOfLevel(int level) {
    switch (level) {
    case 0: return {QColor(255, 128, 128), QColor(128, 0, 0), true};
    case 1: return {QColor(255, 192, 255), QColor(255, 0, 0), true};
    case 2: return {QColor(192, 192, 255), {}, false};
    case 3: return {QColor(192, 255, 255), {}, false};
    case 4: return {QColor(192, 255, 192), {}, false};
    case 5: return {QColor(255, 255, 192), {}, false};
    case 6: return {QColor(255, 224, 192), {}, false};
    case 7: return {QColor(224, 224, 224), {}, false};
    default: return {};
    }
}

void PaintLevel(FlexGrid& grid, int row, int firstCol, int lastCol, const LevelLook& look) {
    // Only what the look sets is applied: level 2 changes the background alone, level 9 changes
    // nothing.
    if (look.back.isValid())
        grid.setRangeBackColor(row, firstCol, row, lastCol, look.back);
    if (look.fore.isValid())
        grid.setRangeForeColor(row, firstCol, row, lastCol, look.fore);
    if (look.bold)
        grid.setRangeBold(row, firstCol, row, lastCol, true);
}
