/*
 * Works out a block's new place along one axis, through references into its own copy of the block.
 */
#include "platform/sheet/block_shift.h"

std::optional<CellRange> BlockShift::moved(CellRange block, bool grows) const {
    int& k1 = rows ? block.row1 : block.col1;
    int& k2 = rows ? block.row2 : block.col2;
    const int a1 = rows ? block.col1 : block.row1, a2 = rows ? block.col2 : block.row2;
    if (k2 < from || (!whole && (a2 < across1 || a1 > across2)))
        return block;
    if (!whole && (a1 < across1 || a2 > across2))
        return std::nullopt;  // partly across the cells that move
    if (by > 0) {
        if (k1 >= from)
            k1 += by;
        else if (!grows)
            return std::nullopt;
        k2 += by;
        if (k2 > max && !grows)
            return std::nullopt;
        k2 = std::min(k2, max);
        return k1 <= max ? std::optional(block) : std::nullopt;
    }
    const int last = from - by - 1;  // the last line deleted
    if (k1 > last) {
        k1 += by;
        k2 += by;
        return block;
    }
    if (!grows)
        return std::nullopt;
    k1 = std::min(k1, from);
    k2 = k2 <= last ? from - 1 : k2 + by;
    return k2 >= k1 ? std::optional(block) : std::nullopt;
}
