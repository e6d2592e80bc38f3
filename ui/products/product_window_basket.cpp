// The commands that change the basket: Add Product, Add Variety, Insert Product, Delete,
// Clone Variety and Save.
#include "engine/queries/basket_save.h"
#include "engine/queries/outlet_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/product_cloning.h"
#include "engine/store/product_store.h"
#include "engine/store/record_checks.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>

namespace {

// Title of the grid's frame after a save that stopped at the rows or in the store. A refused
// weight date or weight box leaves the title as it is.
const QString kNotSaved = QStringLiteral("Error in saving, product or variety is NOT saved.");

void critical(const QString& text) { UserPrompts::show({QMessageBox::Critical, {}, text}); }

// The plural only adds an s, so what has to be a noun that takes one: 1 gives "1 price", 3 gives
// "3 prices".
QString counted(int n, const QString& what) {
    return QString::number(n) + QLatin1Char(' ') + what + (n == 1 ? QString() : QStringLiteral("s"));
}

QString listed(const QStringList& parts) {
    // One part comes back as it is and an empty list as empty text, so last() below is never
    // called on an empty list. Three parts read "2 prices, 1 weight row and 3 report rows".
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

// Counts of a clone's prices, weight rows and report rows, as the delete question names them.
QStringList rowCounts(int prices, int weights, int reports) {
    // Counts of 0 are left out, so an empty list means there is nothing to name; the caller tests
    // for that.
    QStringList counts;
    if (prices > 0)
        counts << counted(prices, QStringLiteral("price"));
    if (weights > 0)
        counts << counted(weights, QStringLiteral("weight row"));
    if (reports > 0)
        counts << counted(reports, QStringLiteral("report row"));
    return counts;
}

// What the delete question says of a clone before its Yes: what goes with it, what stays.
QString whatGoesWithTheClone(const CloneHoldings& held) {
    QStringList copy = rowCounts(held.prices, held.weights, held.reports);
    if (held.varietyCode)
        copy << QStringLiteral("its variety-code entry");
    QString text = QStringLiteral("It is a clone of ") + held.source + QStringLiteral(". ");
    text += copy.isEmpty()
                ? QStringLiteral("Nothing it holds is still as copied.")
                : QStringLiteral("What it still holds of that copy goes with it: ") + listed(copy) + QLatin1Char('.');
    const QStringList since = rowCounts(held.pricesSince, held.weightsSince, held.reportsSince);
    if (!since.isEmpty())
        text += QStringLiteral("\nWhat it gathered since it was cloned stays: ") + listed(since) + QLatin1Char('.');
    // The line break matters: cmdDelete_Click puts "Do you want to continue?" directly behind this
    // text.
    return text + QLatin1Char('\n');
}

// A Weight or Share cell as SaveProd takes it: empty keeps the stored value.
std::optional<double> storedNumberOf(const QVariant& cell) {
    // Blank and 0 are different answers: a cell of spaces gives no value, "0" gives the number 0.
    if (cell.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = readNumber(cell, &ok);
    // Text that is no number is thrown rather than stored as 0. cmdSaveProd_Click stops the save
    // on it; rememberShown catches it and goes on.
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return number;
}

}  // namespace

void ProductWindow::cmdAddProd_Click() {
    save_->setEnabled(true);
    dirty_ = true;
    if (grid_->isHidden())
        prodCount_ = 0;
    int row = 0;
    // Only an empty grid is set up afresh here. With rows in it FormatProdGrid would drop them, as
    // it leaves the heading row only, so the new product is then appended below.
    if (prodCount_ == 0 && dataRows() == 0) {
        prodCount_ = 1;
        FormatProdGrid();
        grid_->setColAlignment(ProductCol::Code, FlexGrid::CenterCenter);
        row = 1;
        grid_->setRows(2);
        grid_->setValue(row, ProductCol::SN, QStringLiteral("1"));
        grid_->setValue(row, ProductCol::Share, QStringLiteral("1"));
    } else {
        // The highest number in the grid, not the count: gaps are not filled.
        int highest = 0;
        // Products numbered 1, 2 and 5 give 6 for the new one. Varieties carry no number and are
        // passed over; a number cell that cannot be read counts as 0.
        for (int r = 1; r < grid_->rows(); ++r)
            if (!isVarietyRow(r))
                highest = std::max(highest, grid_->text(r, ProductCol::SN).trimmed().toInt());
        prodCount_ = highest + 1;
        // The row count, heading included, is also the index just past the last row, so inserting
        // there appends.
        row = grid_->rows();
        grid_->insertGridRow(row);
        grid_->setValue(row, ProductCol::SN, QString::number(prodCount_));
    }
    grid_->setRowHeight(row, ProductLooks::kRowHeight);
    grid_->setCellPicture(row, ProductCol::Code, ProductPictures::codeButton());
    grid_->setRangeAlignment(row, ProductCol::Code, row, ProductCol::Desc, FlexGrid::LeftCenter);
    for (int c : {ProductCol::SN, ProductCol::Desc, ProductCol::Weight})
        grid_->setCellBackColor(row, c, ProductLooks::lightGrey());
    // Level 1 is a product and level 2 a variety; cmdAddTrans_Click sets the 2. The tree hangs
    // varieties under products by these levels.
    grid_->setRowOutline(row, true, 1);
    grid_->setCellChecked(row, ProductCol::Active, 1);
    // The new row has no code yet, and rowThatCannotBeStored refuses the whole save until it gets
    // one, so the code cell becomes the current one.
    grid_->setCurrentCell(row, ProductCol::Code);
    grid_->setRangeSelected(QTableWidgetSelectionRange(row, ProductCol::Code, row, ProductCol::Desc), true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->scrollToCell(row, ProductCol::Code);
}

void ProductWindow::cmdAddTrans_Click() {
    save_->setEnabled(true);
    const int row = grid_->currentRow();
    if (row <= 0)
        return;
    if (prodCount_ == 0) {
        UserPrompts::inform(QStringLiteral("Please add a product first."));
        return;
    }
    if (isVarietyRow(row)) {
        UserPrompts::inform(
            QStringLiteral("Can't add a variety at this level, please select a product to add a variety."));
        return;
    }
    // The product's code is the parent under which selectVariety lists the choices, so a product
    // without one cannot take a variety.
    const QString productCode = codeAt(row);
    if (productCode.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Can't add a variety without product code!"));
        return;
    }
    QString code;
    QString desc;
    if (!selectVariety(productCode, grid_->text(row, ProductCol::Desc), code, desc) || code.trimmed().isEmpty())
        return;
    // A code the outlet has already would make two rows that one record holds.
    if (!codeIsFree(0, code.trimmed(), {}))
        return;
    grid_->setEditable(true);
    const int at = row + 1;  // directly below its product, above the product's varieties
    grid_->insertGridRow(at);
    // The position in this list is the column number, so its order has to match the grid's
    // columns. A weight or share left blank goes to the store as no value, not as 0.
    const QVariantList cells{QStringLiteral("V"), code, desc, QString(), QString(), QString()};
    for (int c = 0; c < cells.size(); ++c)
        grid_->setValue(at, c, cells.at(c));
    grid_->setCellChecked(at, ProductCol::Active, 1);
    grid_->setRowHeight(at, ProductLooks::kRowHeight);
    markRow(at);
    grid_->setCellPicture(at, ProductCol::Code, ProductPictures::varietyButton());
    grid_->setRangeAlignment(at, ProductCol::Code, at, ProductCol::Code, FlexGrid::LeftCenter);
    grid_->setRowOutline(at, true, 2);
    dirty_ = true;
    // The product stays the current row while the view scrolls to the variety, so a second Add
    // Variety goes under the same product. With the product in row 3, each new variety lands in
    // row 4 and pushes the earlier ones down.
    grid_->setCurrentCell(row, ProductCol::Code);
    grid_->scrollToCell(at, ProductCol::Code);
}

void ProductWindow::InsertPrice() {
    const int row = grid_->currentRow();
    if (row < 1)
        return;
    // A product put in above a variety would come between it and its own product, and the
    // varieties below would then stand under the new one. Row 1 has no product above it, so it
    // passes.
    if (row != 1 && isVarietyRow(row)) {
        critical(QStringLiteral("You can't add a product here"));
        return;
    }
    ++prodCount_;
    grid_->insertGridRow(row);
    grid_->setValue(row, ProductCol::SN, QString::number(prodCount_));
    grid_->setRowHeight(row, ProductLooks::kRowHeight);
    grid_->setCellPicture(row, ProductCol::Code, ProductPictures::codeButton());
    markRow(row);
    grid_->setRangeAlignment(row, ProductCol::Code, row, ProductCol::Desc, FlexGrid::LeftCenter);
    grid_->setRowOutline(row, true, 1);
    // Active like every new product, or Save would store it switched off.
    grid_->setCellChecked(row, ProductCol::Active, 1);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->scrollToCell(row, ProductCol::SN);
    // The number given above is provisional. Inserted above product 2 of 3, the new row first
    // holds 4; this makes it 2 and moves the old 2 and 3 to 3 and 4. The number cells are not
    // painted here.
    renumberProducts(false);
    dirty_ = true;
}

void ProductWindow::cmdDelete_Click() {
    const int row = grid_->currentRow();
    if (row < 1)
        return;
    const int estSN = outletSN();
    // Each return from here on enables Save, with one exception: the refusal of a product that
    // still has varieties dismisses the guard.
    auto enableSave = qScopeGuard([this] { save_->setEnabled(true); });
    if (estSN == 0)
        return;
    const QString code = codeAt(row);
    // A row without a code leaves the grid with no question and no call to the database. A row
    // with a code is deleted from the database at once, not at the next Save.
    if (code.isEmpty()) {
        grid_->removeGridRow(row);
    } else {
        const bool product = !isVarietyRow(row);
        // Varieties stand directly below their product, so the next row alone tells whether it has
        // one.
        if (product && row + 1 < grid_->rows() && isVarietyRow(row + 1)) {
            UserPrompts::inform(QStringLiteral(
                "Can't delete a product with variety. You have to remove the variety underneath first."));
            enableSave.dismiss();
            return;
        }
        // After a pick that is not saved yet, the database still knows the row under its former
        // code. The question names the code shown, while the holdings and the delete use the
        // stored one.
        const QString stored = storedCode(row);
        // A clone's copy goes with it: named before the Yes.
        CloneHoldings held;
        try {
            held = EnginePart<ProductStore>(context()).cloneHoldings(estSN, stored);
        } catch (const AppError& e) {
            reportError(e, QStringLiteral("cmdDelete_Click"));
            return;
        }
        // No is the default button, and closing the question without a Yes deletes nothing.
        const QMessageBox::StandardButton answer = UserPrompts::show(
            {QMessageBox::NoIcon,
             {},
             QStringLiteral("Product/Transaction Code: ") + code + QStringLiteral("\nunder Outlet ") +
                 QString::number(estSN) + QStringLiteral(" will be deleted!\n") +
                 (held.clone ? whatGoesWithTheClone(held) : QString()) + QStringLiteral("Do you want to continue?"),
             QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return;
        bool deleted = false;
        try {
            // Deleted only as it stands as read: not a row renamed or deleted elsewhere since.
            QList<RecordWrite> writes{read_.rowDeletion(stored, !product)};
            // ShowStored fills the window again from the database, after which row may point at
            // another record, so the method has to end there. KeepEditing leaves grid and database
            // as they are.
            switch (checkBeforeSaving(writes)) {
            case BeforeSaving::Write: break;
            case BeforeSaving::ShowStored: showStored(); return;
            case BeforeSaving::KeepEditing: return;
            }
            // False and an exception both leave the row in the grid. After an exception the method
            // ends; after false it still runs through the renumbering below.
            deleted = EnginePart<ProductStore>(context()).DelProd(estSN, stored, &writes.first());
        } catch (const AppError& e) {
            // Another user is saving the row: said in the program's words; the row stays.
            if (e.number() == ErrorNumber::ChangedSinceRead)
                UserPrompts::inform(e.description());
            else
                reportError(e, QStringLiteral("cmdDelete_Click"));
            return;
        }
        if (!deleted) {
            UserPrompts::inform(QStringLiteral("Can't delete from the database."));
        } else {
            // Gone from the database: a row added again under its code is a new record.
            read_.removed(stored);
            // If the remembered row stayed, partsChanged would compare a row added again under
            // this code with the deleted one and, finding them equal, write nothing.
            shownRows_.remove(stored);
            grid_->removeGridRow(row);
            if (product)
                --prodCount_;
        }
    }
    showRecordCount();
    // Deleting product 2 of 4 turns 3 and 4 into 2 and 3. Those new numbers exist only in the
    // grid, so the window becomes unsaved although the delete itself is already stored.
    renumberProducts(true);
    grid_->setFocus();
    // The heading row may be all that is left; then there is no row to select.
    const int last = grid_->rows() - 1;
    if (last >= 1) {
        grid_->setCurrentCell(last, ProductCol::SN);
        grid_->setRangeSelected(QTableWidgetSelectionRange(last, ProductCol::SN, last, ProductCol::Share), true);
    }
}

QString ProductWindow::rowThatCannotBeStored() {
    // Code to the row where it was first met. The search ends at the first row that cannot be
    // stored, so later ones are not marked in the same pass.
    QHash<QString, int> rowOfCode;
    for (int r = 1; r < grid_->rows(); ++r) {
        const QString code = codeAt(r);
        if (code.isEmpty()) {
            markCode(r);
            grid_->scrollToCell(r, ProductCol::Code);
            return QStringLiteral("A row has no product code and cannot be saved. Nothing has been saved.");
        }
        // value() gives 0 for a code not met yet, and 0 is the heading row, which is never put in.
        // With the same code in rows 2 and 5, the loop reaches row 5, finds 2, marks both and
        // scrolls to 5.
        if (const int other = rowOfCode.value(code); other > 0) {
            markCode(other);
            markCode(r);
            grid_->scrollToCell(r, ProductCol::Code);
            return QStringLiteral("The code ") + code +
                   QStringLiteral(" stands in two rows, and one record holds a code once. Nothing has been saved.");
        }
        rowOfCode.insert(code, r);
    }
    return {};
}

void ProductWindow::renumberProducts(bool paint) {
    int number = 0;
    for (int r = 1; r < grid_->rows(); ++r) {
        if (isVarietyRow(r))
            continue;
        // Only product rows advance the number, so 1, 3, 4 become 1, 2, 3 whatever varieties stand
        // between them. prodCount_ is left to the callers.
        const QString text = QString::number(++number);
        // A number that changes must reach the database with the next Save.
        if (grid_->text(r, ProductCol::SN).trimmed() != text)
            dirty_ = true;
        grid_->setValue(r, ProductCol::SN, text);
        if (paint)
            grid_->setCellBackColor(r, ProductCol::SN, ProductLooks::yellow());
    }
}

void ProductWindow::mnuCloneTrans_Click() {
    const int row = grid_->currentRow();
    if (row < 1 || !isVarietyRow(row)) {
        critical(QStringLiteral("You can't clone a product."));
        return;
    }
    try {
        // The copy is made from the database record, so it needs the stored code; a picked code
        // not saved yet would name no record there.
        if (EnginePart<ProductCloning>(context()).CloneTrans(outletSN(), storedCode(row))) {
            // The clone exists in the database and not in this grid; the refresh brings it in.
            cmdRefresh_Click();
            return;
        }
    } catch (const AppError& e) {
        // An outlet or variety no longer stored: said in the clone's own words.
        if (e.number() == ErrorNumber::Refused)
            UserPrompts::inform(e.description());
        else
            reportError(e, QStringLiteral("mnuCloneTrans_Click"));
        return;
    }
    // Reached when CloneTrans returns false without throwing; an exception has been reported
    // above.
    UserPrompts::inform(QStringLiteral("Clone transaction is NOT sucessful."));
}

QList<ProductRow> ProductWindow::rowsToStore(int estSN) const {
    // All rows get the one date of the product weights, which is not the date typed in the outlet
    // weight's box.
    const QDate rowsDate = productWeightDate();
    QList<ProductRow> rows;
    // No row is skipped, so entry i of the result is grid row i + 1. rememberShown,
    // productsRenumbered and cmdSaveProd_Click all count on that.
    for (int r = 1; r < grid_->rows(); ++r) {
        ProductRow product;
        product.isVariety = isVarietyRow(r);
        // A variety has no number of its own and goes out with 0; its place comes from the product
        // row above it.
        product.prodSN = product.isVariety ? 0 : grid_->text(r, ProductCol::SN).trimmed().toInt();
        product.code = grid_->value(r, ProductCol::Code).toString();
        product.desc = grid_->value(r, ProductCol::Desc).toString();
        product.unit = grid_->value(r, ProductCol::Unit).toString();
        product.weight = storedNumberOf(grid_->value(r, ProductCol::Weight));
        product.share = storedNumberOf(grid_->value(r, ProductCol::Share));
        product.active = grid_->cellChecked(r, ProductCol::Active) == 1;
        product.estSN = estSN;
        product.weightDate = rowsDate;
        rows << product;
    }
    return rows;
}

void ProductWindow::rememberShown() {
    shownRows_.clear();
    try {
        // The whole list is built before the first row is remembered. One cell that is no number
        // therefore leaves shownRows_ empty, and partsChanged then takes the rows as added.
        const QList<ProductRow> rows = rowsToStore(outletSN());
        for (int i = 0; i < rows.size(); ++i)
            shownRows_.insert(storedCode(i + 1), rows.at(i));
    } catch (const AppError&) {
        // A cell that is no number: such a row counts as changed.
    }
    // The order is fixed: weightEdited compares the first two entries, adjustedWeightEdited the
    // third.
    shownWeight_ = {estWeight_->text(), weightDate_->text(), adjWeight_->text()};
}

bool ProductWindow::weightEdited() const {
    // Text is compared, not numbers, so "12" typed over as "12.0" counts as an edit.
    return QStringList{estWeight_->text(), weightDate_->text()} != shownWeight_.mid(0, 2);
}

// value() gives empty text while nothing has been remembered yet, where at() would fail on the
// missing entry.
bool ProductWindow::adjustedWeightEdited() const { return adjWeight_->text() != shownWeight_.value(2); }

QSet<QString> ProductWindow::productsRenumbered(const QList<ProductRow>& rows) const {
    QSet<QString> renumbered;
    for (int i = 0; i < rows.size(); ++i) {
        const auto shown = shownRows_.constFind(storedCode(i + 1));
        // A product added in this window has no earlier number and is left out. If a new product
        // is inserted as number 2, the old number 2 becomes 3 and its code enters the set. The
        // code shown goes in, since partsChanged looks it up by codeAt.
        if (!rows.at(i).isVariety && shown != shownRows_.constEnd() && shown->prodSN != rows.at(i).prodSN)
            renumbered.insert(rows.at(i).code.trimmed());
    }
    return renumbered;
}

std::optional<ProductParts> ProductWindow::partsChanged(int row, const ProductRow& now,
                                                        const QSet<QString>& renumbered) const {
    const QString stored = storedCode(row);
    const auto shown = shownRows_.constFind(stored);
    if (shown == shownRows_.constEnd())
        return ProductParts{};  // added in this window
    // A variety is saved into its product's group: a product renumbered takes its varieties along.
    const int product = now.isVariety ? productRowAbove(row) : 0;
    // Such a variety may have no changed cell at all, yet its record is written again because its
    // product's number moved.
    const bool regrouped = product > 0 && renumbered.contains(codeAt(product));
    // The first flag stands for the product or variety record, the second for its weight and
    // share. A share changed from 0.4 to 0.6 alone gives false and true, so only the weight record
    // is written. A blank cell differs from 0 here.
    const ProductParts parts{stored != codeAt(row) || regrouped || shown->isVariety != now.isVariety ||
                                 shown->prodSN != now.prodSN || shown->desc != now.desc || shown->unit != now.unit ||
                                 shown->active != now.active,
                             shown->weight != now.weight || shown->share != now.share};
    if (!parts.record && !parts.weight)
        return std::nullopt;
    return parts;
}

bool ProductWindow::cmdSaveProd_Click() {
    if (isBusy())
        return false;
    // A share refused as the edit ends is said, and nothing is saved; ended before the
    // busy window takes the focus from the editor.
    if (!refused_.endForSave([this] { grid_->setCurrentCell(0, ProductCol::SN); }))
        return false;
    // Taken before the boxes and rows are read and held until the method returns, so a second Save
    // meanwhile ends at the isBusy test above.
    const BusyScope busy(*this);
    EngineHost& host = context().hostOrSilent();
    const WaitCursor wait;
    host.setStatus(QStringLiteral("Saving products - varieties data, please wait..."));
    // Resets the status line on every early return. Success dismisses it.
    auto ready = qScopeGuard([&host] { host.setStatus(QStringLiteral("Ready...")); });

    const int estSN = outletSN();
    const std::optional<QDate> date = dateOfBox();
    if (!date) {
        UserPrompts::inform(QStringLiteral("Weight date is not valid!"));
        return false;
    }
    // A weight box refused: nothing is saved, and its user reads why.
    QString refusal;
    const std::optional<double> weight = outletWeightOfBox(refusal);
    // The adjusted weight is read only when the outlet weight was good, so refusal holds the words
    // for the first box that failed.
    const std::optional<double> adjusted = weight ? adjustedWeightOfBox(refusal) : std::nullopt;
    if (!weight || !adjusted) {
        UserPrompts::inform(refusal);
        return false;
    }
    // A row that cannot be stored stops the save before anything is written.
    if (const QString refused = rowThatCannotBeStored(); !refused.isEmpty()) {
        gridFrame_->setTitle(kNotSaved);
        UserPrompts::inform(refused);
        return false;
    }
    QList<ProductRow> rows;
    try {
        rows = rowsToStore(estSN);
    } catch (const AppError& e) {
        gridFrame_->setTitle(kNotSaved);
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSaveProd"), e.description());
        return false;
    }
    // What the user changed since the window read the outlet, and nothing else: the
    // outlet weight typed, the codes renamed, the rows whose cells changed. Each is
    // checked against what was read under the code it is stored under now.
    BasketSave save;
    save.estSN = estSN;
    // Another name for the list inside save: the writes collected here are the ones
    // checkBeforeSaving sees, SaveBasket receives and read_ takes over after success.
    QList<RecordWrite>& writes = save.checked;
    if (weightEdited() || adjustedWeightEdited()) {
        // No value means the adjusted weight was not touched. An emptied box that was edited
        // arrives as 0 instead, because the box reads empty as 0.
        const std::optional<double> typed = adjustedWeightEdited() ? adjusted : std::nullopt;
        save.outletWeight = BasketSave::OutletWeight{*weight, *date, typed};
        writes << read_.outletWeightWrite(*weight, *date, typed);
    }
    save.renames = codesToRename();
    const QSet<QString> renumbered = productsRenumbered(rows);
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<ProductParts> parts = partsChanged(i + 1, rows.at(i), renumbered);
        if (!parts)
            continue;
        // The check needs the code the record has now, while save.rows keeps the code shown,
        // because the renames run before the rows. For "Rice/A" picked over to "Rice/B", the check
        // looks at "Rice/A" and the row is then saved as "Rice/B".
        ProductRow asStored = rows.at(i);
        asStored.code = storedCode(i + 1);
        const QList<RecordWrite> rowWrites = read_.rowWrites(asStored);
        if (parts->record)
            writes << rowWrites.first();
        // The first write is the record and the second, when there is one, the weight; the size
        // test covers a row without it.
        if (parts->weight && rowWrites.size() > 1)
            writes << rowWrites.at(1);
        save.rows.append({rows.at(i), *parts});
    }
    try {
        // Both other answers return false, as nothing was written. After ShowStored the typed
        // edits are gone as well.
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: showStored(); return false;
        case BeforeSaving::KeepEditing: return false;
        }
        // One transaction: the records checked again, then the weight, the renames and the rows.
        host.setStatus(QStringLiteral("Saving products - varieties data, please wait..."));
        // With nothing changed the store is not called, but the steps after it still run and the
        // save counts as done.
        if (save.outletWeight || !save.renames.isEmpty() || !save.rows.isEmpty())
            EnginePart<BasketStore>(context()).SaveBasket(save);
    } catch (const AppError& e) {
        // A save its user stopped is no error in saving: the frame says the stop's words.
        gridFrame_->setTitle(e.number() == ErrorNumber::Cancelled ? SaveClash::failedSaveText(kNotSaved, e)
                                                                  : kNotSaved);
        // Weight, renames and rows share one transaction, so a failure in any of them means the
        // outlet weight was not written either.
        if (save.outletWeight)
            weightFrame_->setTitle(QStringLiteral("Weight Data has not been saved."));
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSaveProd"), e.description());
        return false;
    }
    // The order of these four calls matters. The writes carry the former codes, so they are taken
    // over before the renames. rememberShown files rows under storedCode, which equals the code
    // shown only after forgetStoredCodes; called earlier, it would keep the old codes and the next
    // Save would take renamed rows as added.
    read_.stored(writes);
    read_.renamed(save.renames);
    forgetStoredCodes();
    rememberShown();
    // The rows look as a window opened afresh shows them, and the frames as loaded.
    for (int r = 1; r < grid_->rows(); ++r)
        paintStoredRow(r, !isVarietyRow(r), grid_->cellChecked(r, ProductCol::Active) == 1);
    showRecordCount();
    dirty_ = false;
    // Without this the guard would put "Ready..." over the message below as the method returns.
    ready.dismiss();
    host.setStatus(QStringLiteral("Product and variety data has been saved."));
    return true;
}
