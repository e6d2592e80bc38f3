#pragma once

#include "engine/queries/item_weights_read.h"
#include "engine/store/outlet_sheet.h"

#include <variant>

class QString;
class SheetBook;

// What a sheet writer read of the stored rows it wrote into the worksheet: the item
// weights or the outlets, whose save to the database then asks before it writes over a
// row changed since.
using SheetRead = std::variant<ItemWeightsRead, OutletSheetRead>;

// The worksheet window (ui/worksheet) as the sheet writers of other windows see it: the
// main frame shows it with its book emptied first (MainFrame::openCleanWorksheet, with the
// sheet's title) and they write into the book from cell A1 on; the book is no longer the
// file it was opened from or saved as.
class WorksheetPage {
public:
    virtual SheetBook& book() const = 0;
    // Status panel 1.
    virtual void setStatusText(const QString& text) = 0;
    // After a writer wrote its table under a SheetBook::ProgramWriting: what it read,
    // kept until the book is cleared, opened from a file or written by the program again.
    virtual void keepSheetRead(SheetRead read) = 0;

protected:
    ~WorksheetPage() = default;
};
