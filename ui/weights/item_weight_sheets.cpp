/*
 * Writes two forms of the item-weight worksheet: the stored weights as a table, and a template
 * with empty weight cells for given items and areas. Each form writes its cells first and then
 * calls formatItemWeightSheet, which takes its ranges from the book's last row and column. The
 * table form also leaves the weights it read with the page.
 */
#include "ui/weights/item_weight_sheets.h"

#include "engine/queries/item_weights.h"
#include "engine/queries/item_weights_read.h"
#include "engine/store/engine_part.h"
#include "platform/sheet/sheet_book.h"
#include "shell/user_prompts.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/worksheet_page.h"
#include "ui/weights/item_weight_table_rows.h"

namespace ItemWeightSheets {
namespace {

void align(SheetBook& book, const CellRange& range, int code, std::optional<bool> bold = {}) {
    FormatChange change;
    change.align = code;
    change.bold = bold;
    book.formatRange(book.activeSheet(), range, change);
}

// The widths and alignments both forms share: A right, B centred, the header row
// centred and bold; A1 selected at the end.
void formatItemWeightSheet(SheetBook& book) {
    book.setColWidth(1, 1, 3800);
    book.setColWidth(2, 2, 2000);
    book.setColWidth(3, 3, 12000);
    const int lastRow = book.lastRow();
    align(book, {1, 1, lastRow, 1}, HAlign::Right);
    align(book, {1, 2, lastRow, 2}, HAlign::Center);
    // Must follow the two column ranges: they start at row 1, so A1 would otherwise end up
    // right-aligned.
    align(book, {1, 1, 1, book.lastCol()}, HAlign::Center, true);
    book.setSelection(1, 1, 1, 1);
}

}  // namespace

void gItemWeightTable(EngineContext& context, MainFrame& frame) {
    const QueryResult stored = EnginePart<ItemWeightStore>(context).GetItemWeight();
    if (stored.isEmpty()) {
        UserPrompts::inform(QStringLiteral("There is no item weight data in the database."));
        return;
    }
    const QList<QVariantList> block = ItemWeightTableBlock(stored);
    // Opened only once there are rows to show, so having no stored weights leaves the worksheet
    // window untouched.
    WorksheetPage* worksheet = frame.openCleanWorksheet(QStringLiteral("Item Weights"));
    if (!worksheet)
        return;
    SheetBook& book = worksheet->book();
    const SheetBook::ProgramWriting writing(book);
    // Row 0 of the block is the header, so first() exists and gives the width: 10 items in 2 areas
    // make 11 rows by 5 columns.
    book.copyFromArray(1, 1, 1, int(block.size()), int(block.first().size()), block);
    formatItemWeightSheet(book);
    // Its save replaces the stored table: the weights as read are what it checks.
    worksheet->keepSheetRead(ItemWeightsRead(ItemWeightRow::rowsOf(stored)));
}

void BuildItemWeightTemplate(SheetBook& book, const QList<TemplateItem>& items, const QStringList& areas) {
    if (items.isEmpty() || areas.isEmpty())
        return;
    const SheetBook::ProgramWriting writing(book);
    book.setText(1, 1, QStringLiteral("COICOP Code"));
    book.setText(1, 2, QStringLiteral("Level"));
    book.setText(1, 3, QStringLiteral("Description"));
    // Row 1 holds the headings, so item 0 goes to row 2.
    for (int i = 0; i < items.size(); ++i) {
        book.setText(i + 2, 1, items.at(i).code);
        book.setText(i + 2, 2, items.at(i).level);
        book.setText(i + 2, 3, items.at(i).description);
    }
    for (int a = 0; a < areas.size(); ++a) {
        // Columns A to C are taken, so area 0 goes to column 4, which is D.
        book.setText(1, a + 4, areas.at(a));
        book.setColWidth(a + 4, a + 4, 3000);
    }
    formatItemWeightSheet(book);
}

}  // namespace ItemWeightSheets
