/*
 * Runs the modal dialog in which variety codes are listed, added, edited, deleted and picked.
 * SelectVariety builds the dialog, loads it, runs it and copies out the choice. Edits live only in
 * the grid until saveList writes the whole list back for one parent; adding, deleting and saving
 * therefore first go through listTypedParent, so that the grid belongs to the parent code in the
 * box. listStored sets listedParent_, read_ and the grid together, and saveList compares the grid
 * and a fresh read against read_ to find what to write.
 */
#include "ui/products/variety_picker.h"

#include "engine/queries/query_support.h"
#include "engine/queries/variety_codes.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/chooser_result.h"
#include "shell/error_reporter.h"
#include "shell/status_texts.h"
#include "shell/user_prompts.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/variety_codes.h"
#include "ui/shared/changed_records_question.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 21;  // 320 twips
const QString kListCaption = QStringLiteral("Select a Variety - Click grey button to select");

void report(const AppError& e, const QString& procedure) {
    ErrorReporter::ShowAppError(e.number(), procedure + QStringLiteral(", frmVariety"), e.description());
}

}  // namespace

VarietyPicker::VarietyPicker(EngineContext& context, bool forPicker, QWidget* parent)
    : QDialog(parent), context_(context), forPicker_(forPicker) {
    setObjectName(QStringLiteral("frmVariety"));
    setWindowTitle(QStringLiteral("Choose or Create a Variety"));
    resize(672, 447);

    auto* parentFrame = new QGroupBox(QStringLiteral("Parent Code "), this);
    parentCode_ = named(new QLineEdit(parentFrame), "txtParentCode");
    parentDesc_ = named(new QLineEdit(parentFrame), "txtDesc");
    parentDesc_->setReadOnly(true);
    select_ = named(new QPushButton(QStringLiteral("..."), parentFrame), "cmdSelect");
    select_->setStyleSheet(QStringLiteral("QPushButton:enabled { color: rgb(255, 0, 0); }"));
    auto* codeLine = new QHBoxLayout;
    codeLine->addWidget(parentCode_, 1);
    codeLine->addWidget(select_);
    auto* parentLayout = new QFormLayout(parentFrame);
    parentLayout->addRow(QStringLiteral("Parent Code: "), codeLine);
    parentLayout->addRow(QStringLiteral("Description: "), parentDesc_);
    ProductLooks::boldCaption(parentFrame, "rgb(0, 0, 192)");

    auto* codeFrame = new QGroupBox(QStringLiteral("Generate Variety Code"), this);
    genCode_ = named(new QPushButton(QStringLiteral("Add New Code"), codeFrame), "cmdGenCode");
    delete_ = named(new QPushButton(QStringLiteral("Delete Code"), codeFrame), "cmdDel");
    auto* codeButtons = new QVBoxLayout(codeFrame);
    codeButtons->addWidget(genCode_);
    codeButtons->addWidget(delete_);
    auto* closeFrame = new QGroupBox(this);
    save_ = named(new QPushButton(QStringLiteral("Save"), closeFrame), "cmdSave");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), closeFrame), "cmdCancel");
    auto* closeButtons = new QVBoxLayout(closeFrame);
    closeButtons->addWidget(save_);
    closeButtons->addWidget(cancel_);

    listFrame_ = named(new QGroupBox(kListCaption, this), "Frame1");
    grid_ = named(new FlexGrid(listFrame_), "fg");
    (new QVBoxLayout(listFrame_))->addWidget(grid_);
    grid_->setEditAsText(true);
    grid_->setCheckOnClick(true);
    // Text can be typed into codes and descriptions below the header row only. The Active column
    // is left out because a click there switches its check mark.
    grid_->setEditFilter([](int row, int col) { return row >= 1 && col <= VarietyCol::Desc; });
    // Mouse presses in a scroll area arrive at its viewport, so the filter goes there and not on
    // the grid itself. fg_Click needs the press position, which cellClicked does not carry.
    grid_->viewport()->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(parentFrame, 1);
    top->addWidget(codeFrame);
    top->addWidget(closeFrame);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(listFrame_, 1);

    connect(genCode_, &QPushButton::clicked, this, [this] { cmdGenCode_Click(); });
    connect(delete_, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(save_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(select_, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    // A parent code typed into its box lists that parent's codes once the typing ends.
    connect(parentCode_, &QLineEdit::editingFinished, this, [this] { listTypedParent(); });
    connect(grid_, &FlexGrid::cellClicked, this, &VarietyPicker::fg_Click);
    connect(grid_, &FlexGrid::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    // Yellow marks a cell edited since the last save; saveList turns it white again.
    connect(grid_, &FlexGrid::cellEdit, this,
            [this](int row, int col) { grid_->setCellBackColor(row, col, ProductLooks::yellow()); });
}

// Reads the list before filling the two boxes, so a failed read returns with them unchanged.
// setText does not emit editingFinished, and the trimmed box text then equals listedParent_, so no
// second read follows.
bool VarietyPicker::load(const QString& parentCode, const QString& parentDesc, bool offersParent,
                         const QList<OutletVariety>& outletVarieties) {
    // The "..." button needs a caller that can list parent codes. With forPicker it then shows for
    // every parent; otherwise only when code and description are both blank, so parent "AB12"
    // hides it and a blank code without a description shows it.
    const bool offerParent =
        offersParent && (forPicker_ || (parentCode.trimmed().isEmpty() && parentDesc.trimmed().isEmpty()));
    select_->setVisible(offerParent);
    select_->setEnabled(offerParent);
    outletCodes_.clear();
    for (const OutletVariety& own : outletVarieties)
        outletCodes_ << own.code.trimmed();
    if (!listStored(parentCode))
        return false;
    parentCode_->setText(parentCode);
    parentDesc_->setText(parentDesc);
    return true;
}

QString VarietyPicker::parentCode() const { return parentCode_->text().trimmed(); }

QString VarietyPicker::codeAt(int row) const { return grid_->text(row, VarietyCol::Code).trimmed(); }

// The store is read before anything is changed: when the read fails, the old grid, listedParent_
// and read_ still belong together. On success, unsaved edits in the grid are lost.
bool VarietyPicker::listStored(const QString& typedParent) {
    const QString parent = typedParent.trimmed();
    QList<VarietyCode> codes;
    try {
        codes = VarietyCode::rowsOf(EnginePart<VarietyCodeStore>(context_).GetVCodeFromDB(parent));
    } catch (const AppError& e) {
        report(e, QStringLiteral("SelectVariety"));
        return false;
    }
    listedParent_ = parent;
    read_ = VarietyListRead(parent, codes);
    grid_->clearGrid();
    grid_->setCols(VarietyCol::Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    grid_->setRows(1);
    grid_->setColumnWidth(VarietyCol::Code, 167);
    grid_->setColumnWidth(VarietyCol::Active, 60);
    // The description takes what the frame leaves (about its 407 pixels in the window's
    // own size), so the "Active" column always shows whole.
    grid_->horizontalHeader()->setSectionResizeMode(VarietyCol::Desc, QHeaderView::Stretch);
    grid_->setValue(0, VarietyCol::Code, QStringLiteral("Variety Code"));
    grid_->setValue(0, VarietyCol::Desc, QStringLiteral("Variety Description"));
    grid_->setValue(0, VarietyCol::Active, codes.isEmpty() ? QStringLiteral("Is Active") : QStringLiteral("Active"));
    grid_->setRangeBold(0, VarietyCol::Code, 0, VarietyCol::Active, true);
    grid_->setRangeAlignment(0, VarietyCol::Code, 0, VarietyCol::Active, FlexGrid::CenterCenter);
    grid_->setColAlignment(VarietyCol::Code, FlexGrid::LeftCenter);
    grid_->setColAlignment(VarietyCol::Desc, FlexGrid::LeftCenter);
    listFrame_->setTitle(codes.isEmpty()
                             ? QStringLiteral("No Variety Under this Product/SPD, Click 'Add New Code' to Create One")
                             : kListCaption);
    for (const VarietyCode& stored : codes)
        insertRowAt(grid_->rows(), stored.vCode.toString(), stored.vDesc.toString(), isTrueValue(stored.IsActive),
                    !forPicker_);
    grid_->setRowHeight(0, kRowHeight);
    grid_->setEditable(true);
    return true;
}

// An unchanged parent code skips the read, which keeps unsaved edits when the box merely loses
// focus. After a failed read the box still differs from listedParent_, so the next call tries
// again.
bool VarietyPicker::listTypedParent() { return parentCode() == listedParent_ || listStored(parentCode()); }

void VarietyPicker::insertRowAt(int row, const QString& code, const QString& desc, bool active, bool withButton) {
    grid_->insertGridRow(row);
    grid_->setValue(row, VarietyCol::Code, code);
    grid_->setValue(row, VarietyCol::Desc, desc);
    grid_->setValue(row, VarietyCol::Active, QString());
    // 1 is checked and 2 unchecked; saving and deleting read the state back as == 1, so other
    // values count as inactive.
    grid_->setCellChecked(row, VarietyCol::Active, active ? 1 : 2);
    grid_->setRangeAlignment(row, VarietyCol::Active, row, VarietyCol::Active, FlexGrid::CenterCenter);
    grid_->setRowHeight(row, kRowHeight);
    grid_->setRangeForeColor(row, VarietyCol::Code, row, VarietyCol::Desc, ProductLooks::blue());
    grid_->setRangeBold(row, VarietyCol::Code, row, VarietyCol::Desc, true);
    if (withButton)
        grid_->setCellPicture(row, VarietyCol::Code, ProductPictures::varietyButton());
}

QStringList VarietyPicker::listedCodes() const {
    QStringList codes;
    for (int r = 1; r < grid_->rows(); ++r)
        codes << codeAt(r);
    return codes;
}

// Adds a row to the grid only; the code reaches the store with the next save. A blank parent is
// turned away, since the new code would be a bare letter.
void VarietyPicker::cmdGenCode_Click() {
    const QString parent = parentCode();
    if (parent.isEmpty() || !listTypedParent())
        return;
    // The first free letter: no code listed, stored under the parent (a row edited away
    // included) or held by the outlet is repeated.
    QStringList taken = listedCodes() + outletCodes_;
    // The fresh read catches codes stored by others since the list was read. With parent AB12,
    // AB12a in the grid, AB12b stored and AB12c held by the outlet, the new code is AB12d.
    try {
        for (const VarietyCode& stored :
             VarietyCode::rowsOf(EnginePart<VarietyCodeStore>(context_).GetVCodeFromDB(parent)))
            taken << stored.vCode.toString().trimmed();
    } catch (const AppError& e) {
        report(e, QStringLiteral("cmdGenCode_Click"));
        return;
    }
    const QString code = VarietyCodes::nextFree(parent, taken);
    if (code.isEmpty()) {
        UserPrompts::inform(QStringLiteral("All 26 variety codes from ") + parent + QStringLiteral("a to ") + parent +
                            QStringLiteral("z are in the list. No new code can be added."));
        return;
    }
    // rows() is the index just past the last row, so the new row lands at the end. It starts
    // active, takes the parent's description and has a button even when forPicker is set.
    const int row = grid_->rows();
    insertRowAt(row, code, parentDesc_->text(), true, true);
    grid_->setCurrentCell(row, VarietyCol::Active);
    grid_->setEditable(true);
    listFrame_->setTitle(QStringLiteral("Click grey button to select a variety"));
}

// Returns the first code that repeats one above it. Blank rows are passed over because saving
// drops them: "AB12a", "", "AB12a " yields "AB12a", as codeAt trims.
QString VarietyPicker::codeListedTwice() const {
    QStringList seen;
    for (const QString& code : listedCodes()) {
        if (code.isEmpty())
            continue;
        if (seen.contains(code))
            return code;
        seen << code;
    }
    return {};
}

// ShowsStored counts as false as well: the rows have been read anew, so a row number that fg_Click
// holds may now mean another code.
bool VarietyPicker::cmdSave_Click() { return saveList() == ListSave::Stored; }

// Works in a fixed order: settle the parent, refuse duplicates, collect the rows, compare them
// with a fresh read, ask about changes made elsewhere, then write.
VarietyPicker::ListSave VarietyPicker::saveList() {
    // The list replaces the parent's stored codes: those of the parent it was read for.
    if (!listTypedParent())
        return ListSave::NotStored;
    // One row per code: a second row would store the code twice.
    if (const QString twice = codeListedTwice(); !twice.isEmpty()) {
        UserPrompts::inform(QStringLiteral("The code ") + twice +
                            QStringLiteral(" stands in two rows of the list, and the list holds a code once. Nothing "
                                           "has been saved."));
        return ListSave::NotStored;
    }
    const QString parent = parentCode();
    QList<VarietyCode> rows;
    QVariantList codes;
    QVariantList descs;
    QVariantList actives;
    for (int r = 1; r < grid_->rows(); ++r) {
        // A row whose code was cleared is left out, so a stored code cleared in the grid counts as
        // one removed.
        if (codeAt(r).isEmpty())
            continue;
        // rows feeds the comparison and the three parallel lists feed the write, so all four must
        // be filled in step: an index means the same code in each.
        rows.append({codeAt(r), grid_->text(r, VarietyCol::Desc), grid_->cellChecked(r, VarietyCol::Active) == 1});
        codes << rows.last().vCode;
        descs << rows.last().vDesc;
        actives << rows.last().IsActive;
    }
    try {
        // A code another window or user saved under the parent since the list was read is
        // not put back or dropped unasked.
        const EnginePart<VarietyCodeStore> engine(context_);
        QList<RecordWrite> writes = read_.writes(rows, VarietyCode::rowsOf(engine.GetVCodeFromDB(parent)));
        // The list as read: nothing of the user's to write.
        if (writes.isEmpty())
            return ListSave::Stored;
        // The question comes before SaveVCodeToDB, so the list is not yet written on either way
        // out. ShowStored drops the user's edits by reading the list again.
        switch (askAboutChangedRecords(context_, writes)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: listStored(parent); return ListSave::ShowsStored;
        case BeforeSaving::KeepEditing: return ListSave::NotStored;
        }
        if (!engine.SaveVCodeToDB(codes, descs, parent, actives, &writes)) {
            UserPrompts::inform(QStringLiteral("The variety codes have not been saved."));
            return ListSave::NotStored;
        }
    } catch (const AppError& e) {
        // A refusal is said in the save's own words; other failures are reported.
        if (e.number() == ErrorNumber::ChangedSinceRead || e.number() == ErrorNumber::Refused)
            UserPrompts::inform(e.description());
        else
            report(e, QStringLiteral("cmdSave_Click"));
        return ListSave::NotStored;
    }
    // The rows just stored become the new basis for comparison. Without this the next save would
    // still compare against the older read.
    read_ = VarietyListRead(parent, rows);
    for (int r = 1; r < grid_->rows(); ++r)
        for (int c : {VarietyCol::Code, VarietyCol::Desc}) {
            grid_->setCellBackColor(r, c, ProductLooks::white());
            grid_->setCellForeColor(r, c, ProductLooks::blue());
        }
    listFrame_->setTitle(QStringLiteral("Variety code and description has been successfully saved."));
    return ListSave::Stored;
}

// Takes the row out of the grid and saves the remaining list, so other unsaved edits are stored
// along with the deletion. A code in use is refused before the question is asked.
void VarietyPicker::cmdDel_Click() {
    if (!listTypedParent())
        return;
    const int row = grid_->currentRow();
    if (row < 1) {
        UserPrompts::inform(QStringLiteral("Please select row you want to delete"));
        return;
    }
    const QString code = codeAt(row);
    try {
        if (EnginePart<VarietyCodeStore>(context_).ChkVCodeInUse(code)) {
            UserPrompts::inform(VarietyCodeInUse);
            return;
        }
    } catch (const AppError& e) {
        report(e, QStringLiteral("cmdDel_Click"));
        return;
    }
    const QMessageBox::StandardButton answer =
        UserPrompts::show({QMessageBox::NoIcon,
                           {},
                           QStringLiteral("Do you really want to want to delete this variety from the database? "),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer != QMessageBox::Yes)
        return;
    // Kept before the row goes, because afterwards the same index means the next row or none.
    const QString desc = grid_->text(row, VarietyCol::Desc);
    const bool active = grid_->cellChecked(row, VarietyCol::Active) == 1;
    const bool withButton = !grid_->cellPicture(row, VarietyCol::Code).isNull();
    grid_->removeGridRow(row);
    // Not stored: the code is still there, and so is its row (unless the list shows what
    // is stored now).
    if (saveList() == ListSave::NotStored)
        insertRowAt(row, code, desc, active, withButton);
}

// Closing the dialog by other means also counts as a cancel, since cancelled_ starts true and only
// choose clears it.
void VarietyPicker::cmdCancel_Click() {
    cancelled_ = true;
    ChooserResult::record(0);
    reject();
}

// cancelled_ stays true, so SelectVariety runs listParentCodes and then returns false without
// touching the caller's strings.
void VarietyPicker::cmdSelect_Click() {
    wantsParentCode_ = true;
    ChooserResult::record(8);
    reject();
}

// Copies the row before accept ends the dialog. The range check turns away the header row, which
// can be double-clicked too.
void VarietyPicker::choose(int row) {
    if (row < 1 || row >= grid_->rows())
        return;
    pickedCode_ = codeAt(row);
    pickedDesc_ = grid_->text(row, VarietyCol::Desc);
    cancelled_ = false;
    accept();
}

void VarietyPicker::fg_Click(int row, int col) {
    if (row < 1)
        return;
    // The grey button: the right end of the clicked cell, as wide as its picture.
    const QRect cell = grid_->cellRect(row, col);
    // pressX_ is -1 until the first press, which rules the button out. For a cell at left 0 and
    // 167 wide, a press at 160 leaves 7 pixels to the right edge, a hit when kSize is 7 or more.
    if (pressX_ >= 0 && cell.left() + cell.width() - pressX_ <= ProductPictures::kSize) {
        if (cmdSave_Click())
            choose(row);
        return;
    }
    if (col <= VarietyCol::Desc) {
        // The editor now covers the cell, so the second click of a double-click lands on it and
        // not on the grid; the filter catches it there.
        grid_->editCell(row, col);
        if (QWidget* editor = grid_->cellEditor())
            editor->installEventFilter(this);
    }
}

bool VarietyPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressX_ = static_cast<QMouseEvent*>(event)->position().toPoint().x();
    if (watched == grid_->cellEditor() && event->type() == QEvent::MouseButtonDblClick) {
        const int row = grid_->currentRow();
        // Commit comes before close and choose: choose reads the grid, which holds the typed text
        // only once the delegate has handed it over.
        emit grid_->itemDelegate()->commitData(grid_->cellEditor());
        emit grid_->itemDelegate()->closeEditor(grid_->cellEditor(), QAbstractItemDelegate::NoHint);
        choose(row);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool SelectVariety(EngineContext& context, MainFrame& frame, const QString& parentCode, const QString& parentDesc,
                   QString& varietyCode, QString& varietyDesc, const std::function<void()>& listParentCodes,
                   bool forPicker, const QList<OutletVariety>& outletVarieties) {
    VarietyPicker picker(context, forPicker, frame.frameWidget());
    if (!picker.load(parentCode, parentDesc, bool(listParentCodes), outletVarieties))
        return false;
    picker.exec();
    // Set however the dialog ended, and before the caller's listParentCodes can run.
    context.hostOrSilent().setStatus(StatusTexts::PickVariety);
    if (picker.wantsParentCode() && listParentCodes)
        listParentCodes();
    if (picker.cancelled())
        return false;
    varietyCode = picker.pickedCode();
    varietyDesc = picker.pickedDesc();
    return true;
}
