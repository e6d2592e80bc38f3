// Editing in the product grid: codes renamed until Save, shares turned into weights, the
// Active column, the duplicate check, the code buttons, double-clicks and the pop-up menu.
#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_part.h"
#include "engine/store/product_store.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "ui/products/classification_window.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_codes.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/grid_menus.h"
#include "ui/shared/refused_value.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The classification part of a product code, selected by a double-click on it.
constexpr int kClassificationLength = 10;
// A product code: a level-6 code, "_" and a description's code.
constexpr int kProductCodeLength = 13;

// A cell holding nothing but blanks counts as empty, the same as one with no value at all.
bool isBlank(const QVariant& value) { return value.toString().trimmed().isEmpty(); }

// Two Weight cells hold the same: both empty, or the same number.
bool sameWeight(const QVariant& a, const QVariant& b) {
    // One empty cell and one filled cell differ, so an empty weight is never equal to 0.
    if (isBlank(a) || isBlank(b))
        return isBlank(a) && isBlank(b);
    bool okA = false;
    bool okB = false;
    const double na = readNumber(a, &okA);
    const double nb = readNumber(b, &okB);
    // Numbers are compared when both texts can be read as one, so a mere change of notation is no
    // change of weight. If either cannot be read, the trimmed texts decide.
    return okA && okB ? na == nb : a.toString().trimmed() == b.toString().trimmed();
}

}  // namespace

// Wires the grid's signals to the handlers below. For an edit, fgProd_StartEdit keeps the old
// state, fgProd_CellEdit marks the change, and fgProd_AfterEdit checks the result against what was
// kept.
void ProductWindow::connectGrid() {
    connect(grid_, &FlexGrid::cellClicked, this, &ProductWindow::fgProd_Click);
    connect(grid_, &FlexGrid::cellDoubleClicked, this, &ProductWindow::fgProd_DblClick);
    connect(grid_, &FlexGrid::startEdit, this, &ProductWindow::fgProd_StartEdit);
    connect(grid_, &FlexGrid::cellEdit, this, &ProductWindow::fgProd_CellEdit);
    connect(grid_, &FlexGrid::afterEdit, this, &ProductWindow::fgProd_AfterEdit);
    // Row 0 is the header, so a toggle there, or in a column other than Active, is ignored.
    connect(grid_, &FlexGrid::checkToggled, this, [this](int row, int col) {
        if (row >= 1 && col == ProductCol::Active)
            activeToggled(row);
    });
    editMenu_ = GridMenus::build(GridMenus::EditProduct, this);
    // The menu is asked for anew at each use, so its items can be enabled to suit the row under
    // the mouse.
    grid_->setRowMenu([this](int row, int) { return editMenuFor(row); });
    const std::pair<const char*, void (ProductWindow::*)()> items[] = {
        {"mnuInsertPrice2", &ProductWindow::InsertPrice},
        {"mnuInsertTrans", &ProductWindow::cmdAddTrans_Click},
        {"mnuRemove2", &ProductWindow::cmdDelete_Click},
        {"mnuCloneTrans", &ProductWindow::mnuCloneTrans_Click},
    };
    // Each item runs after the menu has handled its click: Clone Variety reopens the window.
    for (const auto& item : items) {
        // Copied out of the loop's item because the lambdas run long after the local array is
        // gone.
        const auto command = item.second;
        connect(GridMenus::item(editMenu_, QString::fromLatin1(item.first)), &QAction::triggered, this,
                [this, command] { AfterEvent::run(this, [this, command] { (this->*command)(); }); });
    }
}

// Sorts a click by column: Code to Share opens the cell for typing, Active makes the grid
// editable, and SN selects the row and turns editing off. Clicks on the header do nothing.
void ProductWindow::fgProd_Click(int row, int col) {
    if (row <= 0)
        return;
    if (col >= ProductCol::Code && col <= ProductCol::Share) {
        grid_->editCell(row, col);
        if (QLineEdit* editor = grid_->cellEditor()) {
            // The length is that of the trimmed text, so blanks padding the end of the value stay
            // outside the selection.
            editor->setSelection(0, int(editor->text().trimmed().size()));
            // Once the editor is open it, not the grid, receives the mouse, so the window has to
            // watch the editor to see the second click of a double-click. Installing the same
            // filter twice on one object does not make it run twice.
            editor->installEventFilter(this);
        }
    } else if (col == ProductCol::Active) {
        grid_->setEditable(true);
    } else if (col == ProductCol::SN) {
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setEditable(false);
        grid_->setRangeSelected(QTableWidgetSelectionRange(row, ProductCol::SN, row, ProductCol::Share), true);
    }
}

// Passes a double-click made in an open editor on to fgProd_DblClick. Returns true if it was
// taken; for a column other than Code, or for the header, it returns false and changes nothing.
bool ProductWindow::editorDoubleClicked() {
    const int row = grid_->currentRow();
    if (grid_->currentColumn() != ProductCol::Code || row < 1)
        return false;
    // The double-click belongs to the grid: the editor the first click opened goes.
    emit grid_->itemDelegate()->closeEditor(grid_->cellEditor(), QAbstractItemDelegate::RevertModelCache);
    fgProd_DblClick(row, ProductCol::Code);
    return true;
}

// On SN a double-click opens the notes editor; on Code the kind of row decides. A product row gets
// its cell editor back with the classification part selected, a variety row gets the variety
// chooser.
void ProductWindow::fgProd_DblClick(int row, int col) {
    if (row < 1)
        return;
    if (col == ProductCol::SN) {
        // The editor redraws the grid's note pictures: not inside the grid's own event.
        AfterEvent::run(this, [] { Commands::run(CommandId::OpenNotesEditor, NoteKind::Product); });
    } else if (col == ProductCol::Code && !isVarietyRow(row)) {
        grid_->setEditable(true);
        grid_->editCell(row, col);
        if (QLineEdit* editor = grid_->cellEditor())
            editor->setSelection(0, kClassificationLength);
    } else if (col == ProductCol::Code) {
        // The product a variety belongs to is the product row above it; a variety
        // standing alone takes the product part of its own code.
        const int product = productRowAbove(row);
        const QString productPart = product > 0 ? codeAt(product) : codeAt(row).left(kProductCodeLength);
        AfterEvent::run(this, [this, row, productPart] { chooseVariety(row, productPart); });
    }
}

// Finds out whether a left press landed on the button picture inside a cell. Returns true if it
// did and the press is dealt with here, false for a press that is not on a button.
bool ProductWindow::fgProd_MouseDown(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = grid_->indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    if (event->button() != Qt::LeftButton || row < 1 || index.column() == ProductCol::SN)
        return false;
    // The button is recognised by the picture's cache key, which copies of one picture share. A
    // picture drawn separately would not match, however alike it looks.
    const qint64 picture = grid_->cellPicture(row, index.column()).cacheKey();
    const bool productButton = picture == ProductPictures::codeButton().cacheKey();
    const bool varietyButton = picture == ProductPictures::varietyButton().cacheKey();
    // The picture counts as lying at the cell's right edge, kSize wide. If kSize were 16, a cell
    // starting at 100 and 80 wide would take presses from x = 164 on, as 180 - 164 = 16 is not
    // above 16.
    const QRect cell = grid_->cellRect(row, index.column());
    if ((!productButton && !varietyButton) || cell.left() + cell.width() - pos.x() > ProductPictures::kSize)
        return false;
    grid_->setCurrentCell(row, index.column());
    // The chooser and the picker open once the grid has handled the press.
    if (varietyButton)
        AfterEvent::run(this, [this, row] { chooseVariety(row, codeAt(row).left(kProductCodeLength)); });
    else
        AfterEvent::run(this, [this, row] { openCodePicker(row); });
    return true;
}

// Lets the user choose a variety for the row and renames the row to it. If the chooser is left
// without a code, nothing in the grid changes.
void ProductWindow::chooseVariety(int row, const QString& productPart) {
    oldCode_ = codeAt(row);
    QString code;
    QString desc;
    if (!selectVariety(productPart, grid_->text(row, ProductCol::Desc), code, desc) || code.trimmed().isEmpty())
        return;
    // Held in a local because codeIsFree clears oldCode_ when it finds a duplicate.
    const QString old = oldCode_;
    // Choosing the code the row already has is no change. The description is written only after
    // the new code has proved free, so a refused code keeps its old description too.
    if (code.trimmed() != old && codeIsFree(row, code.trimmed(), old)) {
        renameCodes(row, old, code.trimmed());
        grid_->setValue(row, ProductCol::Desc, desc);
        markRow(row);
        dirty_ = true;
    }
    grid_->setEditable(true);
}

bool ProductWindow::selectVariety(const QString& parentCode, const QString& parentDesc, QString& code, QString& desc) {
    // The chooser offers none of the codes of the varieties this outlet has, stored or
    // added here, as new.
    QList<OutletVariety> own;
    // Codes are taken as the grid shows them, so a rename still waiting for Save counts under its
    // new code. Variety rows without a code are left out.
    for (int r = 1; r < grid_->rows(); ++r)
        if (isVarietyRow(r) && !codeAt(r).isEmpty())
            own.append({codeAt(r), grid_->text(r, ProductCol::Desc)});
    return SelectVariety(context(), frame_, parentCode, parentDesc, code, desc,
                         ClassificationWindow::parentCodeList(context(), frame_), false, own);
}

// Opens the code selector for one row. The result comes back through ApplyPickedCode, possibly
// after the grid has changed, so the row is remembered in a form that survives this.
void ProductWindow::openCodePicker(int row) {
    oldCode_ = codeAt(row);
    // A persistent index moves along when rows are inserted or removed above it, and turns invalid
    // when its own row goes. A plain row number could end up pointing at another product.
    pickRow_ = QPersistentModelIndex(grid_->model()->index(row, ProductCol::Code));
    // Becomes null when the window is destroyed, so neither callback can reach a dead window.
    const QPointer<ProductWindow> self(this);
    ClassificationWindow::ShowCodeSelector(context(), frame_,
                                           {[self] { return self && !self->isClosing(); },
                                            [self](const QString& code, const QString& desc) {
                                                if (self)
                                                    self->ApplyPickedCode(code, desc);
                                            }});
}

// One menu object serves all rows, so each item is set either way at every call; otherwise the
// state left by the last row would show. Cloning is for varieties, inserting is for products. The
// header gets no menu.
QMenu* ProductWindow::editMenuFor(int row) {
    if (row < 1)
        return nullptr;
    const bool variety = isVarietyRow(row);
    GridMenus::item(editMenu_, QStringLiteral("mnuCloneTrans"))->setEnabled(variety);
    GridMenus::item(editMenu_, QStringLiteral("mnuInsertTrans"))->setEnabled(!variety);
    GridMenus::item(editMenu_, QStringLiteral("mnuInsertPrice2"))->setEnabled(!variety);
    GridMenus::item(editMenu_, QStringLiteral("mnuRemove2"))->setEnabled(true);
    return editMenu_;
}

// Keeps what fgProd_AfterEdit needs to undo or judge the edit: the dirty flag, and the old code or
// the old number. It has to run before the cell changes, as the values are read from the grid.
void ProductWindow::fgProd_StartEdit(int row, int col) {
    if (row < 1)
        return;
    dirtyBeforeEdit_ = dirty_;
    if (col == ProductCol::Code)
        oldCode_ = codeAt(row);
    else if (col == ProductCol::Weight || col == ProductCol::Share)
        oldValue_ = grid_->value(row, col);
}

// Marks the window dirty for an edit in any column. For Code, Weight and Share this is
// provisional, since their handlers set the flag again after the edit; for the description and the
// unit it stands.
void ProductWindow::fgProd_CellEdit(int row, int col) {
    dirty_ = true;
    if (col == ProductCol::Desc || col == ProductCol::Unit) {
        grid_->setCellForeColor(row, col, ProductLooks::red());
        grid_->setCellBackColor(row, col, ProductLooks::yellow());
    }
}

void ProductWindow::fgProd_AfterEdit(int row, int col) {
    if (row < 1 || row >= grid_->rows())
        return;
    if (col == ProductCol::Code)
        codeEdited(row);
    else if (col == ProductCol::Weight)
        weightEdited(row);
    else if (col == ProductCol::Share)
        shareEdited(row);
}

// Settles a typed code: an empty or refused one gives way to the old code, an accepted one stays.
// The form is checked before the duplicates, so a malformed code brings up one message, not two.
void ProductWindow::codeEdited(int row) {
    const QString old = oldCode_;
    const QString typed = codeAt(row);
    // The code without the blanks typed around it, as every use takes it.
    if (grid_->text(row, ProductCol::Code) != typed)
        grid_->setValue(row, ProductCol::Code, typed);
    bool changed = false;  // stored by Save
    if (typed.isEmpty()) {
        grid_->setValue(row, ProductCol::Code, old);  // a code cannot be taken away
    } else if (typed != old && !codeFormRefused(row, typed, old) && codeIsFree(row, typed, old)) {
        changed = true;
        // A row that had no code, or an outlet whose outletSN() is 0, has nothing to rename: the
        // typed code simply stays in the cell and no stored code is kept beside it.
        if (!old.isEmpty() && outletSN() != 0)
            renameCodes(row, old, typed);
    }
    // fgProd_CellEdit has set the flag already, so it is worked out afresh: an edit that ended in
    // the old code leaves the window as clean or dirty as it was.
    dirty_ = dirtyBeforeEdit_ || changed;
}

// Returns true when the typed code is refused, and by then the message has been shown and the old
// code is back in the cell. Product rows are matched against a fixed pattern, variety rows against
// the code of their product.
bool ProductWindow::codeFormRefused(int row, const QString& typed, const QString& restore) {
    static const QRegularExpression productCode(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d_[0-9A-Za-z]{2}$"));
    QString refusal;
    if (!isVarietyRow(row)) {
        if (!productCode.match(typed).hasMatch())
            refusal = QStringLiteral("%1 is not a product code: a product code is a level-6 classification code, "
                                     "\"_\" and a description code, as 11.01.11.1_01. Pick one with the cell's "
                                     "button.")
                          .arg(typed);
    } else {
        const int product = productRowAbove(row);
        const QString parent = product > 0 ? codeAt(product) : restore.left(kProductCodeLength);
        static const QRegularExpression suffix(QStringLiteral("^[a-z][0-9]*$"));
        if (!typed.startsWith(parent) || !suffix.match(typed.mid(parent.size())).hasMatch())
            refusal = QStringLiteral("%1 is not a variety code of the product %2: a variety code is its product's "
                                     "code followed by a letter a to z, as %2a. Pick one with the cell's button.")
                          .arg(typed, parent);
    }
    if (refusal.isEmpty())
        return false;
    markCode(row);
    UserPrompts::show({QMessageBox::Critical, {}, refusal});
    grid_->setValue(row, ProductCol::Code, restore);
    return true;
}

// Looks for the code in every row but the given one and stops at the first match, which it reports
// before returning false. With a row below 1 all rows are compared and there is no cell to
// restore.
bool ProductWindow::codeIsFree(int row, const QString& code, const QString& restore) {
    for (int r = 1; r < grid_->rows(); ++r) {
        if (r == row)
            continue;
        if (codeAt(r) != code) {
            save_->setEnabled(true);
            continue;
        }
        markCode(r);
        if (row >= 1)
            markCode(row);
        UserPrompts::show({QMessageBox::Critical,
                           {},
                           QStringLiteral("Invalid Code! ") + code +
                               QStringLiteral(" is already selected in this outlet. Please re-select.")});
        if (row >= 1)
            grid_->setValue(row, ProductCol::Code, restore);
        // Cleared after restore has been used. Callers that still need the old code must hold
        // their own copy.
        oldCode_.clear();
        return false;
    }
    return true;
}

// Works out the new codes of the varieties under a product row without touching the grid. The
// varieties are the unbroken run of variety rows below it. A variety row yields an empty list, and
// codes that would not change are left out.
QList<std::pair<int, QString>> ProductWindow::varietiesRenamed(int row, const QString& oldCode,
                                                               const QString& newCode) const {
    QList<std::pair<int, QString>> varieties;
    if (!isVarietyRow(row))
        for (int r = row + 1; r < grid_->rows() && isVarietyRow(r); ++r) {
            const QString code = codeAt(r);
            const QString renamed = VarietyCodes::renamed(code, oldCode, newCode);
            if (renamed != code)
                varieties.append({r, renamed});
        }
    return varieties;
}

// The cell's data holds the code the row is stored under while the cell shows a newer one. No data
// means the two are the same.
QString ProductWindow::storedCode(int row) const {
    const QVariant stored = grid_->cellData(row, ProductCol::Code);
    return stored.isValid() ? stored.toString() : codeAt(row);
}

// Only the first rename writes the data. After _01 is renamed to _02 and then to _03, the data
// still says _01, the code Save has to look for.
void ProductWindow::keepStoredCode(int row) {
    if (!grid_->cellData(row, ProductCol::Code).isValid())
        grid_->setCellData(row, ProductCol::Code, codeAt(row));
}

// Gives pairs of stored and shown code, one for each row where they differ. Several renames of one
// row make a single pair, and a row renamed back to its stored code makes none.
QList<std::pair<QString, QString>> ProductWindow::codesToRename() const {
    QList<std::pair<QString, QString>> renames;
    for (int r = 1; r < grid_->rows(); ++r)
        if (const QString stored = storedCode(r); stored != codeAt(r))
            renames.append({stored, codeAt(r)});
    return renames;
}

// From here on the shown codes count as the stored ones. Calling this before the pairs of
// codesToRename have been used would lose the old codes.
void ProductWindow::forgetStoredCodes() {
    for (int r = 1; r < grid_->rows(); ++r)
        grid_->setCellData(r, ProductCol::Code, QVariant());
}

void ProductWindow::renameCodes(int row, const QString& oldCode, const QString& newCode) {
    // Shown at once, stored by Save: each row keeps the code it is stored under.
    const QList<std::pair<int, QString>> varieties = varietiesRenamed(row, oldCode, newCode);
    // A typed code stands in the cell already: the row is stored under the old one.
    if (!grid_->cellData(row, ProductCol::Code).isValid())
        grid_->setCellData(row, ProductCol::Code, oldCode);
    grid_->setValue(row, ProductCol::Code, newCode);
    for (const auto& [r, code] : varieties) {
        // Must come before setValue, because keepStoredCode takes the code from the cell.
        keepStoredCode(r);
        grid_->setValue(r, ProductCol::Code, code);
        markRow(r);
    }
}

// Puts the old weight back after any real change. The dirty flag returns to its earlier state in
// either case, since a typed weight is never kept.
void ProductWindow::weightEdited(int row) {
    // Weights come from shares only.
    if (!sameWeight(grid_->value(row, ProductCol::Weight), oldValue_)) {
        UserPrompts::inform(QStringLiteral("You can only define weight by entering a share."));
        grid_->setValue(row, ProductCol::Weight, oldValue_);
    }
    dirty_ = dirtyBeforeEdit_;
}

void ProductWindow::shareEdited(int row) {
    // A share refused as below 0 leaves the window as it was.
    dirty_ = rerunShare(row, oldValue_) != ShareCheck::BelowZero || dirtyBeforeEdit_;
}

// Entry i of the list is grid row i + 1, because the header takes row 0. rerunShare relies on this
// in both directions.
QList<ShareRow> ProductWindow::shareRows() const {
    QList<ShareRow> rows;
    for (int r = 1; r < grid_->rows(); ++r)
        rows.append({isVarietyRow(r), grid_->value(r, ProductCol::Share), grid_->value(r, ProductCol::Weight)});
    return rows;
}

// Runs the share check over the whole grid with the share now in the cell, then writes the weights
// and shares back. The new share must be in the cell before the call; held is the value to return
// to if the result is below zero.
ShareCheck ProductWindow::rerunShare(int row, const QVariant& held) {
    QList<ShareRow> rows = shareRows();
    // Taken before the check, which works on the same list, so that the message below can tell
    // what was typed.
    const QVariant typed = rows.value(row - 1).share;
    const ShareCheck result = CheckSharesAndWeights(rows, row - 1, adjWeight_->text());
    if (result == ShareCheck::BelowZero) {
        grid_->setValue(row, ProductCol::Share, held);
        bool read = false;
        const double share = readNumber(typed, &read);
        // Names the cause. A typed -5 is reported as the share of that code; with a typed 5 the
        // share is not at fault, so the adjusted weight is named instead.
        refused_.tell(read && share < 0
                          ? BelowZero::weightWords(QStringLiteral("The share of ") + codeAt(row), share)
                          : BelowZero::weightWords(QStringLiteral("The Outlet Adjusted Weight, which the weights "
                                                                  "are worked out from,"),
                                                   readNumber(adjWeight_->text(), &read)));
        return result;
    }
    // The results are written for every row, not just the edited one, and also when a total is
    // over 100%: those cases only inform the user and do not put the old share back.
    for (int i = 0; i < rows.size(); ++i) {
        grid_->setValue(i + 1, ProductCol::Weight, rows.at(i).weight);
        grid_->setValue(i + 1, ProductCol::Share, rows.at(i).share);
    }
    switch (result) {
    case ShareCheck::NotANumber:
        UserPrompts::inform(QStringLiteral("Charaters is not allowed in the numeric field"));
        // Has to follow the write-back above, which would otherwise overwrite the 0.
        grid_->setValue(row, ProductCol::Share, QStringLiteral("0"));
        break;
    case ShareCheck::ProductsOver:
        UserPrompts::inform(QStringLiteral("Totol product share should not exceed 100%."));
        break;
    case ShareCheck::VarietiesOver:
        UserPrompts::inform(QStringLiteral("Totol transaction share should not exceed 100%"));
        break;
    // Handled by the early return above.
    case ShareCheck::BelowZero: break;
    case ShareCheck::Accepted:
        for (int c : {ProductCol::Weight, ProductCol::Share}) {
            grid_->setCellForeColor(row, c, ProductLooks::red());
            grid_->setCellBackColor(row, c, ProductLooks::yellow());
        }
        break;
    }
    return result;
}

// Carries a change of the Active tick through shares, colours and related rows. A product passes
// its state down to all its varieties; a variety switched on also switches its product on, but one
// switched off leaves the product alone.
void ProductWindow::activeToggled(int row) {
    dirty_ = true;
    // The grid uses 1 for ticked and 2 for not ticked, which differs from Qt::CheckState, where 2
    // means checked.
    const bool on = grid_->cellChecked(row, ProductCol::Active) == 1;
    if (!isVarietyRow(row)) {
        if (!on) {
            // Read before the 0 is written, as rerunShare takes the new share from the cell and
            // needs the old one separately.
            const QVariant held = grid_->value(row, ProductCol::Share);
            grid_->setValue(row, ProductCol::Share, QStringLiteral("0"));
            rerunShare(row, held);
        }
        // Painted after rerunShare, because an accepted share turns the row's Weight and Share
        // cells red.
        paintRow(row, on ? ProductLooks::blue() : ProductLooks::grey(), ProductLooks::yellow());
        // Stops at the next product row, so varieties of other products are not touched. Switching
        // on sets their ticks and colours but leaves the shares as they are.
        for (int r = row + 1; r < grid_->rows() && isVarietyRow(r); ++r) {
            grid_->setCellChecked(r, ProductCol::Active, on ? 1 : 2);
            if (!on) {
                const QVariant held = grid_->value(r, ProductCol::Share);
                grid_->setValue(r, ProductCol::Share, QStringLiteral("0"));
                rerunShare(r, held);
            }
            paintRow(r, on ? ProductLooks::black() : ProductLooks::grey(), ProductLooks::yellow());
        }
        return;
    }
    if (!on) {
        bool ok = false;
        const double share = readNumber(grid_->value(row, ProductCol::Share), &ok);
        savedShare_ = ok ? share : 0;
        const QVariant held = grid_->value(row, ProductCol::Share);
        grid_->setValue(row, ProductCol::Share, QStringLiteral("0"));
        rerunShare(row, held);
        paintRow(row, ProductLooks::grey(), ProductLooks::yellow());
        return;
    }
    if (savedShare_ != 0) {
        const QVariant held = grid_->value(row, ProductCol::Share);
        grid_->setValue(row, ProductCol::Share, QString::number(savedShare_));
        rerunShare(row, held);
        savedShare_ = 0;
    }
    if (const int product = productRowAbove(row); product > 0) {
        grid_->setCellChecked(product, ProductCol::Active, 1);
        paintRow(product, ProductLooks::blue(), ProductLooks::yellow());
    }
    paintRow(row, ProductLooks::black(), ProductLooks::yellow());
}

// Takes the code picked in the selector into the remembered row. A row without a code, or an
// outlet whose outletSN() is 0, just gets the new code; otherwise renameCodes keeps the stored
// code for Save and renames the varieties below.
void ProductWindow::ApplyPickedCode(const QString& code, const QString& desc) {
    // An invalid index means the row was removed while the selector was open, and the pick is
    // dropped.
    const int row = pickRow_.isValid() ? pickRow_.row() : -1;
    if (row < 1 || row >= grid_->rows())
        return;
    frame_.activateChild(this);
    const QString old = codeAt(row);
    const QString picked = code.trimmed();
    if (old.isEmpty() || (old != picked && outletSN() == 0)) {
        if (!codeIsFree(row, picked, old))
            return;
        grid_->setValue(row, ProductCol::Desc, desc);
        grid_->setValue(row, ProductCol::Code, picked);
    } else if (old != picked) {
        // On a duplicate the row keeps both its code and its description, and the window is not
        // marked dirty.
        if (!codeIsFree(row, picked, old))
            return;
        renameCodes(row, old, picked);
        grid_->setValue(row, ProductCol::Desc, desc);
    }
    // Also reached when the picked code equals the old one: the row is marked and the window
    // counts as changed, while code and description stay.
    markRow(row);
    dirty_ = true;
}
