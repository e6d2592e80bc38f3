#pragma once

#include "platform/sheet/sheet_data.h"

#include <functional>
#include <vector>

// Cells the formula of one cell reads: the same block of each sheet from sheet1 to sheet2.
struct FormulaReadArea {
    int sheet1 = 0;
    int sheet2 = 0;
    CellRange range;
};

// A cell of the book: its sheet (from 1), row and column.
struct BookCell {
    int sheet = 0;
    int row = 0;
    int col = 0;
};

// The formula cells in an order in which each comes after the cells of the list it reads,
// as far as they stand in no circle; a circle is broken where the walk came into it. The
// walk keeps its own stack, so that no chain of references, however long, reaches the
// bottom of the program's. Each cell's reads are asked for once.
std::vector<BookCell> DependencyOrder(std::vector<BookCell> cells,
                                      const std::function<std::vector<FormulaReadArea>(const BookCell&)>& reads);
