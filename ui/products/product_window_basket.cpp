// The commands that change the basket: Add Product, Add Variety, Insert Product, Delete,
// Clone Variety and Save.
#include "engine/queries/outlet_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/product_cloning.h"
#include "engine/store/product_store.h"
#include "engine/store/record_checks.h"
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

namespace {

void critical(const QString& text) { UserPrompts::show({QMessageBox::Critical, {}, text}); }

// A Weight or Share cell as SaveProd takes it: empty keeps the stored value.
std::optional<double> storedNumberOf(const QVariant& cell) {
    if (cell.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = readNumber(cell, &ok);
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
        for (int r = 1; r < grid_->rows(); ++r)
            if (!isVarietyRow(r))
                highest = std::max(highest, grid_->text(r, ProductCol::SN).trimmed().toInt());
        prodCount_ = highest + 1;
        row = grid_->rows();
        grid_->insertGridRow(row);
        grid_->setValue(row, ProductCol::SN, QString::number(prodCount_));
    }
    grid_->setRowHeight(row, ProductLooks::kRowHeight);
    grid_->setCellPicture(row, ProductCol::Code, ProductPictures::codeButton());
    grid_->setRangeAlignment(row, ProductCol::Code, row, ProductCol::Desc, FlexGrid::LeftCenter);
    for (int c : {ProductCol::SN, ProductCol::Desc, ProductCol::Weight})
        grid_->setCellBackColor(row, c, ProductLooks::lightGrey());
    grid_->setRowOutline(row, true, 1);
    grid_->setCellChecked(row, ProductCol::Active, 1);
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
    grid_->setCurrentCell(row, ProductCol::Code);
    grid_->scrollToCell(at, ProductCol::Code);
}

void ProductWindow::InsertPrice() {
    const int row = grid_->currentRow();
    if (row < 1)
        return;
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
    renumberProducts(false);
    dirty_ = true;
}

void ProductWindow::cmdDelete_Click() {
    const int row = grid_->currentRow();
    if (row < 1)
        return;
    const int estSN = outletSN();
    auto enableSave = qScopeGuard([this] { save_->setEnabled(true); });
    if (estSN == 0)
        return;
    const QString code = codeAt(row);
    if (code.isEmpty()) {
        grid_->removeGridRow(row);
    } else {
        const bool product = !isVarietyRow(row);
        if (product && row + 1 < grid_->rows() && isVarietyRow(row + 1)) {
            UserPrompts::inform(QStringLiteral(
                "Can't delete a product with variety. You have to remove the variety underneath first."));
            enableSave.dismiss();
            return;
        }
        const QMessageBox::StandardButton answer = UserPrompts::show(
            {QMessageBox::NoIcon,
             {},
             QStringLiteral("Product/Transaction Code: ") + code + QStringLiteral("\nunder Outlet ") +
                 QString::number(estSN) + QStringLiteral(" will be deleted!\nDo you want to continue?"),
             QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return;
        const QString stored = storedCode(row);
        if (!EnginePart<ProductStore>(context()).DelProd(estSN, stored)) {
            UserPrompts::inform(QStringLiteral("Can't delete from the database."));
        } else {
            read_.removed(stored);
            grid_->removeGridRow(row);
            if (product)
                --prodCount_;
        }
    }
    showRecordCount();
    renumberProducts(true);
    grid_->setFocus();
    const int last = grid_->rows() - 1;
    if (last >= 1) {
        grid_->setCurrentCell(last, ProductCol::SN);
        grid_->setRangeSelected(QTableWidgetSelectionRange(last, ProductCol::SN, last, ProductCol::Share), true);
    }
}

QString ProductWindow::rowThatCannotBeStored() {
    QHash<QString, int> rowOfCode;
    for (int r = 1; r < grid_->rows(); ++r) {
        const QString code = codeAt(r);
        if (code.isEmpty()) {
            markCode(r);
            grid_->scrollToCell(r, ProductCol::Code);
            return QStringLiteral("A row has no product code and cannot be saved. Nothing has been saved.");
        }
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
        if (EnginePart<ProductCloning>(context()).CloneTrans(outletSN(), storedCode(row))) {
            cmdRefresh_Click();
            return;
        }
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("mnuCloneTrans_Click"));
        return;
    }
    UserPrompts::inform(QStringLiteral("Clone transaction is NOT sucessful."));
}

QList<ProductRow> ProductWindow::rowsToStore(int estSN) const {
    const QDate rowsDate = productWeightDate();
    QList<ProductRow> rows;
    for (int r = 1; r < grid_->rows(); ++r) {
        ProductRow product;
        product.isVariety = isVarietyRow(r);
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

bool ProductWindow::cmdSaveProd_Click() {
    if (isBusy())
        return false;
    const BusyScope busy(*this);
    EngineHost& host = context().hostOrSilent();
    const WaitCursor wait;
    host.setStatus(QStringLiteral("Saving products - varieties data, please wait..."));
    auto ready = qScopeGuard([&host] { host.setStatus(QStringLiteral("Ready...")); });
    grid_->setCurrentCell(0, ProductCol::SN);

    const int estSN = outletSN();
    const std::optional<QDate> date = dateOfBox();
    if (!date) {
        UserPrompts::inform(QStringLiteral("Weight date is not valid!"));
        return false;
    }
    const std::optional<double> weight = outletWeightOfBox();
    if (!weight) {
        UserPrompts::inform(QStringLiteral("Outlet weight is not valid!"));
        return false;
    }
    // A row that cannot be stored stops the save before anything is written.
    if (const QString refused = rowThatCannotBeStored(); !refused.isEmpty()) {
        gridFrame_->setTitle(QStringLiteral("Error in saving, product or variety is NOT saved."));
        UserPrompts::inform(refused);
        return false;
    }
    QList<ProductRow> rows;
    try {
        rows = rowsToStore(estSN);
    } catch (const AppError& e) {
        gridFrame_->setTitle(QStringLiteral("Error in saving, product or variety is NOT saved."));
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSaveProd"), e.description());
        return false;
    }
    // Records another window or user saved since this window read them are not put back
    // unasked: the outlet weight first, then each row's records in grid order, under the
    // code each is stored under now. A code picked in the classification is renamed by
    // the save itself.
    QList<RecordWrite> writes{read_.outletWeightWrite(*weight, *date)};
    for (int i = 0; i < rows.size(); ++i) {
        ProductRow asStored = rows.at(i);
        asStored.code = storedCode(i + 1);
        writes << read_.rowWrites(asStored);
    }
    try {
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: showStored(); return false;
        case BeforeSaving::KeepEditing: return false;
        }
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSaveProd_Click"));
        return false;
    }
    const auto refusedAsChanged = [](const AppError& e) {
        if (e.number() != ErrorNumber::ChangedSinceRead)
            return false;
        UserPrompts::inform(e.description());
        return true;
    };

    const EnginePart<OutletWeightStore, ProductStore, RecordChecks> engine(context());
    bool weightSaved = false;
    try {
        weightSaved = engine.SaveWeight(estSN, *weight, *date, &writes.first());
    } catch (const AppError& e) {
        if (!refusedAsChanged(e))
            reportError(e, QStringLiteral("cmdSaveProd_Click"));
    }
    // A weight not stored is said; a stored one leaves the frame as loaded.
    if (!weightSaved)
        weightFrame_->setTitle(QStringLiteral("Weight Data has not been saved."));
    else
        read_.stored(writes.mid(0, 1));

    // The rows are written top down: a variety's group is that of its product, saved first.
    // All in one transaction: a row that fails leaves every row as it was. The records are
    // checked where they are stored before the codes picked in the classification move them.
    const QList<std::pair<QString, QString>> renames = codesToRename();
    try {
        engine.allOrNothing([&] {
            engine.requireUnchanged(writes.mid(1));
            engine.UpdateProdCodes(estSN, renames);
            for (const ProductRow& row : rows) {
                host.setStatus(QStringLiteral("Saving ") + row.code.trimmed());
                if (!engine.SaveProd(row))
                    throw AppError(ErrorNumber::General, QString());
            }
            return true;
        });
    } catch (const AppError& e) {
        gridFrame_->setTitle(QStringLiteral("Error in saving, product or variety is NOT saved."));
        if (!refusedAsChanged(e))
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSaveProd"), e.description());
        return false;
    }
    read_.stored(writes.mid(1));
    read_.renamed(renames);
    forgetStoredCodes();
    // The rows look as a window opened afresh shows them, and the frames as loaded.
    for (int r = 1; r < grid_->rows(); ++r)
        paintStoredRow(r, !isVarietyRow(r), grid_->cellChecked(r, ProductCol::Active) == 1);
    showRecordCount();
    dirty_ = false;
    ready.dismiss();
    host.setStatus(QStringLiteral("Product and variety data has been saved."));
    return weightSaved;
}
