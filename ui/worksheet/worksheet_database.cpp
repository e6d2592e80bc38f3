// "Save to VAD Database": the open sheet into the item-weight table or the outlet register.
#include "engine/queries/item_weights.h"
#include "engine/queries/item_weights_read.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_sheet.h"
#include "engine/store/outlet_store.h"
#include "platform/core/app_error.h"
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/worksheet_window.h"

namespace {

const QString kErrorSource = QStringLiteral("frmMain.mnuFileSaveDB");

bool inBlock(const QList<QVariantList>& block, int row, int col) {
    return row >= 0 && row < block.size() && col >= 0 && col < block.at(row).size();
}

// A cell of the block; one outside it fails the command, as a subscript out of range.
QString blockText(const QList<QVariantList>& block, int row, int col) {
    if (!inBlock(block, row, col))
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return block.at(row).at(col).toString();
}

// The outlet sheet's five tested headers in row 2, read by the given reader of cells.
template <class Read>
bool outletHeadersIn(const QList<QVariantList>& block, Read read) {
    const std::pair<int, const char*> headers[] = {
        {0, "Outlet SN*"}, {1, "Outlet ID*"}, {2, "Outlet Name*"}, {4, "Description"}, {5, "Area Compilable"}};
    for (const auto& [col, header] : headers)
        if (read(block, 1, col) != QLatin1String(header))
            return false;
    return true;
}

// An outlet sheet written over an item-weight sheet keeps the item sheet's A1 above the
// outlet headers: neither sheet can be stored from such a book.
bool holdsTwoKindsOfSheet(const QList<QVariantList>& block) {
    auto cell = [](const QList<QVariantList>& b, int row, int col) {
        return inBlock(b, row, col) ? b.at(row).at(col).toString() : QString();
    };
    const QString a1 = cell(block, 0, 0);
    return (a1 == QLatin1String("COICOP-ICP") || a1 == QLatin1String("COICOP Code")) && outletHeadersIn(block, cell);
}

bool askToDistribute() {
    return UserPrompts::show({QMessageBox::NoIcon,
                              {},
                              QStringLiteral("Item Weight Data has been successfully saved to the database. \n"
                                             "Do you want to distribute the item weights?\n"),
                              QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

// A formula's error in the block refuses the save: no table is touched.
bool refuseFormulaErrors(const QList<QVariantList>& block) {
    for (int r = 0; r < block.size(); ++r)
        for (int c = 0; c < block.at(r).size(); ++c)
            if (IsErrorValue(block.at(r).at(c))) {
                UserPrompts::inform(QStringLiteral("The formula of cell %1 gives the error %2; nothing has been "
                                                   "saved to the database.")
                                        .arg(CellAddress::CellRef(r + 1, c + 1), block.at(r).at(c).toString()));
                return true;
            }
    return false;
}

}  // namespace

int WorksheetWindow::WhatIsThisSh(const QList<QVariantList>& inArr) {
    // Every cell a test names is read before the test is decided.
    const QString a1 = blockText(inArr, 0, 0);
    const QString b1 = blockText(inArr, 0, 1);
    const QString c1 = blockText(inArr, 0, 2);
    if (a1 == QLatin1String("COICOP-ICP") ||
        (a1 == QLatin1String("COICOP Code") && b1 == QLatin1String("Level") && c1 == QLatin1String("Description")))
        return SheetKind::ItemWeights;
    if (!outletHeadersIn(inArr, blockText))
        return SheetKind::Unknown;
    return inArr.first().size() - 1 == 6 ? SheetKind::Outlets : SheetKind::OutletsOfAnotherWidth;
}

QList<QVariantList> WorksheetWindow::worksheetBlock() const {
    // Bounds and cells of one sheet: the one in front, which its user sees and saves.
    const int sheet = book().activeSheet();
    const int lastRow = book().lastRow(sheet);
    const int lastCol = book().lastCol(sheet);
    // Rows 0 to L: the block keeps one empty row below the sheet's last, which the
    // engine's writers count on.
    QList<QVariantList> block = book().copyToArray(sheet, 1, 1, lastRow, lastCol);
    QVariantList spare;
    for (int c = 0; c < lastCol; ++c)
        spare << QVariant();
    block << spare;
    return block;
}

int WorksheetWindow::sheetKindInFront(const QList<QVariantList>& block) const {
    if (book().sheetCount() == 1)
        return WhatIsThisSh(block);
    try {
        return WhatIsThisSh(block);
    } catch (const AppError&) {
        return SheetKind::Unknown;
    }
}

void WorksheetWindow::keepSheetRead(SheetRead read) {
    sheetRead_ = KeptSheetRead{std::move(read), book().programWritings(), context().connString};
}

template <class Read>
const Read* WorksheetWindow::lastSheetRead() const {
    if (!sheetRead_ || sheetRead_->writing != book().programWritings())
        return nullptr;
    return std::get_if<Read>(&sheetRead_->read);
}

void WorksheetWindow::showAddedSerials(const QHash<int, int>& added) {
    // What the database holds now: the program's writing, no change of the user's.
    const SheetBook::ProgramWriting writing(book());
    for (auto it = added.constBegin(); it != added.constEnd(); ++it)
        book().setValue(it.key(), 1, it.value());
}

bool WorksheetWindow::mayWriteOver(QList<RecordWrite>& writes, const Commands::Id<>& showStored) {
    switch (checkBeforeSaving(writes, sheetRead_->readFrom)) {
    case BeforeSaving::Write: return true;
    case BeforeSaving::ShowStored:
        // The stored table alone, nothing of the edited one left beside it.
        Cdrom_Clear();
        Commands::run(showStored);
        return false;
    case BeforeSaving::KeepEditing: return false;
    }
    return false;
}

void WorksheetWindow::mnuFileSaveDB_Click() {
    if (isBusy())
        return;
    const BusyScope busy(*this);
    try {
        const bool blank = book().lastCol() == 1 || book().lastRow() == 1;
        const bool severalSheets = book().sheetCount() > 1;
        if (blank && !severalSheets) {
            UserPrompts::inform(QStringLiteral("Blank worksheet, nothing need to be saved!"));
            return;
        }
        const QList<QVariantList> block = blank ? QList<QVariantList>() : worksheetBlock();
        book().setSelection(1, 1, 1, 1);
        const int kind = blank ? int(SheetKind::Unknown) : sheetKindInFront(block);
        // Only the sheet in front is saved: one of no kind is said, so that a sheet behind
        // it is not taken as saved.
        if (kind == SheetKind::Unknown && severalSheets) {
            UserPrompts::inform(QStringLiteral("The sheet in front, \"%1\", is neither an item-weight sheet nor an "
                                               "outlet sheet: nothing has been saved to the database. Click the tab "
                                               "of the sheet to save, then save it to the database.")
                                    .arg(book().sheetName(book().activeSheet())));
            return;
        }
        if (holdsTwoKindsOfSheet(block)) {
            UserPrompts::inform(QStringLiteral(
                "This worksheet holds two kinds of sheet in one book: an outlet sheet written over an item-weight "
                "sheet, whose first row is still there. Nothing has been saved to the database. Start a new "
                "worksheet (File, New), write the sheet again, then save it."));
            return;
        }
        EnginePart<ItemWeightStore, OutletStore> engine(context());
        // Formulas are stored as the values they give.
        if ((kind == SheetKind::ItemWeights || kind == SheetKind::Outlets) && refuseFormulaErrors(block))
            return;
        switch (kind) {
        case SheetKind::ItemWeights: {
            // A sheet the program wrote from the stored weights is checked against what it
            // read; one opened from a file or typed was chosen whole by its user, and is
            // saved as it stands.
            QList<ItemWeightRow> rows;
            std::optional<QList<RecordWrite>> checked;
            if (const auto* read = lastSheetRead<ItemWeightsRead>()) {
                rows = ItemWeightRow::sheetRows(block);
                checked = read->writes(rows, ItemWeightRow::rowsOf(engine.GetItemWeight()));
                if (checked->isEmpty()) {
                    UserPrompts::inform(QStringLiteral("No item weight of this sheet was changed since the program "
                                                       "wrote it: nothing has been saved to the database."));
                    return;
                }
                if (!mayWriteOver(*checked, CommandId::ItemWeights))
                    return;
            }
            // The table is replaced whole in one transaction: a failure keeps the old weights.
            bool saved = false;
            {
                const WaitCursor wait;
                saved = engine.SaveItemWeight(block, checked ? &*checked : nullptr);
            }
            if (!saved) {
                UserPrompts::inform(QStringLiteral("Can not save to item weights to database"));
                return;
            }
            // The book's file has not got what the database got: the changed flag stays, and
            // a close still asks about the file.
            if (checked)
                keepSheetRead(ItemWeightsRead(rows));
            if (askToDistribute())
                Commands::run(CommandId::RedistributeItemWeights);
            return;
        }
        case SheetKind::Outlets: {
            // As the item weights: the outlets the program wrote are checked, a sheet of
            // the user's own is saved as it stands.
            std::optional<QList<RecordWrite>> checked;
            const auto* read = lastSheetRead<OutletSheetRead>();
            QList<SheetOutlet> outlets;
            if (read) {
                outlets = SheetOutlet::rowsOf(block);
                checked = read->writes(outlets);
                if (!mayWriteOver(*checked, CommandId::OutletUpload))
                    return;
            }
            bool saved = false;
            QHash<int, int> added;
            {
                const WaitCursor wait;
                saved = engine.SaveOutlet(block, checked ? &*checked : nullptr, &added);
            }
            if (saved) {
                showAddedSerials(added);
                if (read) {
                    for (SheetOutlet& o : outlets)
                        if (!o.estSN && added.contains(o.sheetRow))
                            o.estSN = added.value(o.sheetRow);
                    keepSheetRead(read->afterSaving(outlets));
                }
            }
            UserPrompts::inform(saved ? QStringLiteral("Outlet information has been save to the database.")
                                      : QStringLiteral("Error, Outlet Data is not saved"));
            return;
        }
        case SheetKind::OutletsOfAnotherWidth:
            UserPrompts::inform(
                QStringLiteral("Worksheet Error, you may have extra columns or worksheet format has been changed."));
            return;
        default: return;
        }
    } catch (const AppError& e) {
        // A refusal is said in the save's own words.
        if (e.number() == ErrorNumber::ChangedSinceRead || e.number() == ErrorNumber::Refused)
            UserPrompts::inform(e.description());
        else
            ErrorReporter::ShowAppError(e.number(), kErrorSource, e.description());
    }
}
