/*
 * Shows the stored areas in an editable grid and saves them back as one list. LoadArea() reads the
 * rows and load() puts them in the grid, keeping in read_ the list as it was read. A click marks a
 * cell, and editClosed() takes the mark off again when the text stayed the same. The save compares
 * the grid with read_ and with the list stored at that moment, and writes nothing when no change
 * of the user's comes out. Delete removes a row and runs the same save; Refresh closes the window
 * and loads a new one.
 */
#include "ui/outlets/area_window.h"

#include "engine/store/engine_part.h"
#include "engine/store/reference_lists.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/database_changes.h"
#include "shell/user_prompts.h"
#include "ui/shared/main_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kShade(0xF0, 0xF0, 0xF0);
// At 96 dots per inch a pixel is 15 twips, so 300 / 15 = 20. The column widths in load() are found
// the same way: 1750 / 15 is rounded to 117.
constexpr int kRowHeight = 20;  // 300 twips

}  // namespace

AreaWindow::AreaWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmAddArea"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Add/Edit Area to the System"));
    holdStandardSize();

    gridFrame_ = new QGroupBox(this);
    gridFrame_->setObjectName(QStringLiteral("Frame1"));
    gridFrame_->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));
    grid_ = new FlexGrid(gridFrame_);
    grid_->setObjectName(QStringLiteral("vsfg"));
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    auto* buttonFrame = new QGroupBox(this);
    buttonFrame->setObjectName(QStringLiteral("Frame2"));
    auto* buttons = new QVBoxLayout(buttonFrame);
    // An entry names the member to fill, then the button's object name and caption. The order here
    // is the order on the screen, from the top down.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> made[] = {
        {&add_, {"cmdAdd", "Add"}},          {&delete_, {"cmdDelete", "Delete"}},
        {&save_, {"cmdSave", "Save"}},       {&refresh_, {"cmdRefresh", "Refresh"}},
        {&cancel_, {"cmdCancel", "Cancel"}},
    };
    for (const auto& [button, names] : made) {
        *button = new QPushButton(QString::fromLatin1(names.second), buttonFrame);
        (*button)->setObjectName(QString::fromLatin1(names.first));
        (*button)->setStyleSheet(QStringLiteral("font-weight: bold;"));
        (*button)->setMinimumWidth(100);
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gridFrame_, 1);
    layout->addWidget(buttonFrame);

    connect(add_, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(delete_, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(save_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(grid_, &FlexGrid::cellClicked, this, [this](int row, int col) { vsfg_Click(row, col); });
    connect(grid_, &FlexGrid::editClosed, this, [this](int row, int col) { editClosed(row, col); });
}

AreaWindow* AreaWindow::LoadArea(EngineContext& context, MainFrame& frame) {
    // One window edits the one list: an open one comes to the front as it is.
    return showSingle<AreaWindow>(
        frame, MainFrame::Show::Normal,
        [&] {
            // The list is read before the window is made, so a failed reading leaves no empty
            // window behind and its error goes to the caller.
            const QList<AreaRow> areas = AreaRow::rowsOf(EnginePart<ReferenceLists>(context).GetArea());
            auto* window = new AreaWindow(context, frame);
            window->load(areas);
            return window;
        },
        [](AreaWindow& window) { window.add_->setFocus(); });
}

// Starts the window over, at its opening and when the user chooses the stored list during a save.
// Edits not saved are lost. read_, changedCells_ and clicked_ are reset together with the grid
// because they describe its rows.
void AreaWindow::load(const QList<AreaRow>& areas) {
    read_ = AreaListRead(areas);
    changedCells_.clear();
    clicked_ = {};
    grid_->clearGrid();
    grid_->setCols(AreaListCol::Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    grid_->setRows(1);
    grid_->setValue(0, AreaListCol::Name, QStringLiteral("Area Name"));
    grid_->setValue(0, AreaListCol::Description, QStringLiteral("Area Description"));
    if (!areas.isEmpty()) {
        // Row 0 holds the headings, so areas[r] stands in grid row r + 1, and three areas need
        // four rows.
        grid_->setRows(int(areas.size()) + 1);
        for (int r = 0; r < areas.size(); ++r) {
            grid_->setValue(r + 1, AreaListCol::Name, areas[r].AreaCode.toString());
            grid_->setValue(r + 1, AreaListCol::Description, areas[r].AreaDesc.toString());
        }
    }
    grid_->setColumnWidth(AreaListCol::Name, 117);         // 1750 twips
    grid_->setColumnWidth(AreaListCol::Description, 360);  // 5400 twips
    grid_->setRowHeight(0, kRowHeight);
    for (int row = 1; row < grid_->rows(); ++row)
        paintRow(row);
    grid_->setEditable(true);
    grid_->setCurrentCell(0, 0);
}

// A data row as saved: white and black, every odd row shaded.
void AreaWindow::paintRow(int row) {
    grid_->setRangeBackColor(row, 0, row, 1, row % 2 == 1 ? kShade : QColor(Qt::white));
    grid_->setRangeForeColor(row, 0, row, 1, QColor(Qt::black));
    grid_->setRowHeight(row, kRowHeight);
}

void AreaWindow::cmdAdd_Click() {
    // The count includes the heading row, so it is also the index of the row to be added: with
    // three areas rows() is 4 and the new row is row 4.
    const int row = grid_->rows();
    grid_->setRows(row + 1);
    for (int col = 0; col < 2; ++col)
        grid_->setValue(row, col, QString());
    paintRow(row);
    grid_->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
    grid_->setCurrentCell(row, 0);
    grid_->scrollToCell(row, 0);
    grid_->setFocus();
    grid_->setEditable(true);
    // The editor is opened directly and not through vsfg_Click(), so the new cell gets no edit
    // mark. If its name stays empty, the save leaves the row out.
    grid_->edit(grid_->model()->index(row, 0));
}

void AreaWindow::vsfg_Click(int row, int col) {
    if (row < grid_->fixedRows())
        return;
    grid_->setEditable(true);
    // Taken down before the colours change: editClosed() needs the old text to see whether
    // anything was typed, and the old look to put back.
    clicked_ = {row,
                col,
                grid_->text(row, col),
                grid_->cellBackColor(row, col),
                grid_->cellForeColor(row, col),
                grid_->cellFont(row, col)};
    // The cell being edited stands out until the next save.
    grid_->setCellBackColor(row, col, QColor(255, 255, 0));
    grid_->setCellBold(row, col, true);
    grid_->setCellForeColor(row, col, QColor(0, 0, 255));
    grid_->setCellFontSize(row, col, 9);
    grid_->edit(grid_->model()->index(row, col));
}

void AreaWindow::editClosed(int row, int col) {
    const std::pair<int, int> cell{row, col};
    // clicked_ describes the last clicked cell alone, so the closing of any other is passed over.
    // A cell already changed keeps its mark: after "North" became "South", a second click stores
    // "South" as the old text, and closing it untouched must not make the cell look unedited.
    if (row != clicked_.row || col != clicked_.col || changedCells_.contains(cell))
        return;
    if (grid_->text(row, col) != clicked_.text) {
        changedCells_.insert(cell);
        return;
    }
    grid_->setCellBackColor(row, col, clicked_.back);
    grid_->setCellForeColor(row, col, clicked_.fore);
    grid_->setCellBold(row, col, clicked_.font.bold());
    grid_->setCellFontSize(row, col, clicked_.font.pointSizeF());
    clicked_ = {};
}

void AreaWindow::cmdDelete_Click() {
    const int row = grid_->currentRow();
    // load() puts the current cell on the heading row, so a Delete straight after loading ends
    // here until a data row is chosen.
    if (row < grid_->fixedRows()) {
        UserPrompts::inform(QStringLiteral("Select a row to delete"));
        return;
    }
    const QMessageBox::StandardButton answer =
        UserPrompts::show({QMessageBox::NoIcon,
                           {},
                           QStringLiteral("Are you sure that you want to delete area ") +
                               grid_->text(row, AreaListCol::Name) + QStringLiteral("?"),
                           QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    // The area leaves the stored list because the save writes the rows still in the grid. Other
    // edits not yet saved are therefore written along with the deletion.
    grid_->removeRow(row);
    cmdSave_Click();
}

bool AreaWindow::cmdSave_Click() {
    // Rows without a name are left out; names are kept as typed.
    QList<AreaRow> rows;
    // A row with a description but no name is skipped as well, so emptying an area's name and
    // saving takes it out of the list.
    for (int row = grid_->fixedRows(); row < grid_->rows(); ++row)
        if (!grid_->text(row, AreaListCol::Name).isEmpty())
            rows.append({grid_->text(row, AreaListCol::Name), grid_->text(row, AreaListCol::Description)});
    bool nothingWritten = false;
    try {
        // The whole list replaces the stored one at once: a failure keeps the old one. An
        // area another window or user saved since this window read the list is not put
        // back or dropped unasked.
        const EnginePart<ReferenceLists> engine(context());
        // Three states meet here: read_ is the list as this window got it, rows is what the user
        // wants, and GetArea() gives what is stored now. The three together tell the user's
        // changes from those of others.
        QList<RecordWrite> writes = read_.writes(rows, AreaRow::rowsOf(engine.GetArea()));
        // The list as read: nothing of the user's to write, and nothing written.
        nothingWritten = writes.isEmpty();
        if (!nothingWritten) {
            // Both answers other than Write return false, as nothing was saved. ShowStored gives
            // up the user's edits for the stored list, while KeepEditing leaves the grid as it is.
            switch (checkBeforeSaving(writes)) {
            case BeforeSaving::Write: break;
            case BeforeSaving::ShowStored: load(AreaRow::rowsOf(engine.GetArea())); return false;
            case BeforeSaving::KeepEditing: return false;
            }
            if (!engine.SaveAreaData(AreaRow::resultOf(rows), &writes)) {
                UserPrompts::inform(QStringLiteral("Can not SAVE Area Table"));
                return false;
            }
        }
    } catch (const AppError& e) {
        // A list changed by others in the meantime is told in the error's own words. On any error
        // read_ and the edit marks stay as they were, so the user can go on from there.
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            reportError(e, QStringLiteral("cmdSave_Click"));
        return false;
    }
    // The marks go even when nothing was written: a cell changed from "North" to "South" and back
    // again stays marked until this point.
    changedCells_.clear();
    for (int row = grid_->fixedRows(); row < grid_->rows(); ++row)
        paintRow(row);
    if (nothingWritten)
        return true;
    // The saved rows become the base of the next comparison; without this, the next save would
    // still measure against the list from before this one.
    read_ = AreaListRead(rows);
    DatabaseChanges::announceAreas();
    gridFrame_->setTitle(QStringLiteral("Area Information has been saved to the database"));
    return true;
}

void AreaWindow::cmdRefresh_Click() {
    // Local references, because LoadArea() runs after the close, when the members of this window
    // may no longer be read.
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    // Closed, this window may be gone once the reading has turned the event loop.
    const QString name = objectName();
    const QPointer<AreaWindow> self(this);
    closeWindow();
    // The pointer is null once the window is deleted, and a window still there but closing counts
    // as closed too.
    if (self && !self->isClosing())
        return;  // its user kept the changes
    try {
        LoadArea(context, frame);
    } catch (const AppError& e) {
        // The saved name stands in for the window, which may be deleted by now.
        reportErrorOf(name, e, QStringLiteral("cmdRefresh_Click"));
    }
}

// The window may still be open after this call, since its user can choose to keep unsaved changes,
// as cmdRefresh_Click() allows for.
void AreaWindow::cmdCancel_Click() { closeWindow(); }
