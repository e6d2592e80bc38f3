#include "platform/sheet/sheet_data.h"

#include <algorithm>

void SheetData::usedExtent(int* lastRow, int* lastCol) const {
    int r = 0, c = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.value().hasContent()) {
            r = std::max(r, rowOf(it.key()));
            c = std::max(c, colOf(it.key()));
        }
    *lastRow = r;
    *lastCol = c;
}
