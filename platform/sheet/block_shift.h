#pragma once

#include "platform/workbook/cell_address.h"

#include <optional>

// Lines or cells inserted or deleted on a sheet, as the blocks that lie on it (merged
// cells, an array formula's block, a filter's) see them: from the line `from` on, `by`
// lines (negative: deleted), rows or columns; when cells and not whole lines shift, only
// those across the lines across1 to across2 move.
struct BlockShift {
    bool rows = true;
    bool whole = true;
    int from = 1;
    int by = 0;
    int across1 = 1;
    int across2 = 0;
    int max = 0;  // the sheet's last row or column

    // Where a block goes: with its cells, or, where the shift goes through it, grown or
    // shrunk when it grows with them; none where it cannot follow (the shift cuts it, or
    // it would leave the sheet).
    std::optional<CellRange> moved(CellRange block, bool grows) const;
};
