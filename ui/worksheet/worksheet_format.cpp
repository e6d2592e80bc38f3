// The worksheet window's Format, View and Tools commands. None of them runs the pass of
// the edit commands.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/cell_format_dialog.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The rows a range covers, down to the last used row when it holds whole columns.
std::pair<int, int> RowsOf(const CellRange& r, const SheetBook& book) {
    // Whole columns are cut to the used rows, so a height is not set on the rows below the data:
    // with row1 at 1 and a last used row of 40 the pair is 1 to 40. The max keeps the pair in
    // order when the used rows end above row1.
    return {r.row1, r.wholeCols() ? std::max(r.row1, book.lastRow()) : r.row2};
}

// A size asked in a box of its own; false when cancelled.
bool AskSize(QWidget* parent, const QString& title, const QString& label, double current, double max, double* value) {
    // The box takes 0 to max with two decimals. *value is written on either outcome, so callers
    // read it only after a true return.
    bool ok = false;
    *value = QInputDialog::getDouble(parent, title, label, current, 0, max, 2, &ok);
    return ok;
}

}  // namespace

void WorksheetWindow::mnuFormatCells_Click() {
    {
        // The block closes the dialog and drops its wait cursor before the toolbar is brought up
        // to date. That refresh runs after Cancel too.
        const WaitCursor wait;
        CellFormatDialog dialog(book().selectionFormat(), this);
        if (dialog.exec() == QDialog::Accepted)
            formatSelection(dialog.change());
    }
    // The formatting toolbar follows the active cell.
    Cdrom_UpdateCBOFontAndSize();
    Cdrom_UpdateAlignment();
}

void WorksheetWindow::mnuFormatRowHeight_Click() {
    SheetBook& b = book();
    double points = 0;
    // The book keeps row heights in twentieths of a point. Dividing by 20.0 and not by 20 keeps
    // the fraction: 255 is offered as 12.75. The active cell's row gives the starting value,
    // whatever else is selected.
    if (!AskSize(this, QStringLiteral("Row Height"), QStringLiteral("Row height (points):"),
                 b.rowHeight(b.activeRow()) / 20.0, 409, &points))
        return;
    const WaitCursor wait;
    for (const CellRange& r : b.selection().ranges) {
        const auto [first, last] = RowsOf(r, b);
        // Back to whole twentieths, rounded to the nearest: 12.33 points make 246.6 and are stored
        // as 247.
        b.setRowHeight(first, last, int(std::lround(points * 20)));
    }
}

void WorksheetWindow::mnuFormatColumnWidth_Click() {
    SheetBook& b = book();
    double characters = 0;
    // Column widths are kept in 256ths of a character, so a stored 2560 is offered as 10.
    if (!AskSize(this, QStringLiteral("Column Width"), QStringLiteral("Column width (characters):"),
                 b.colWidth(b.activeCol()) / 256.0, 255, &characters))
        return;
    const WaitCursor wait;
    // Columns run from col1 to col2 as they stand, without the cut RowsOf makes for rows. A width
    // of 8.43 makes 2158.08 and is stored as 2158.
    for (const CellRange& r : b.selection().ranges)
        b.setColWidth(r.col1, r.col2, int(std::lround(characters * 256)));
}

void WorksheetWindow::mnuFormatRowDefaultHgt_Click() {
    double points = 0;
    // The default is kept in the same twentieths as a single row's height. Cancel skips the write.
    if (AskSize(this, QStringLiteral("Default Row Height"), QStringLiteral("Standard row height (points):"),
                book().defaultRowHeight() / 20.0, 409, &points))
        book().setDefaultRowHeight(int(std::lround(points * 20)));
}

void WorksheetWindow::mnuFormatColumnDefaultWdt_Click() {
    double characters = 0;
    // In 256ths again: the largest entry, 255, is written as 65280.
    if (AskSize(this, QStringLiteral("Default Column Width"), QStringLiteral("Standard column width (characters):"),
                book().defaultColWidth() / 256.0, 255, &characters))
        book().setDefaultColWidth(int(std::lround(characters * 256)));
}

// Hide, Unhide and AutoFit work on the first rectangle of the selection.
void WorksheetWindow::hideRows(bool hidden) {
    const WaitCursor wait;
    // Hide and Unhide share this path, so Unhide reaches hidden rows only when the first rectangle
    // spans them: with rows 3 to 5 hidden, a selection of rows 2 to 6 shows them again.
    const CellRange r = book().firstRange();
    book().setRowHidden(r.row1, r.row2, hidden);
}

void WorksheetWindow::hideColumns(bool hidden) {
    const WaitCursor wait;
    const CellRange r = book().firstRange();
    book().setColHidden(r.col1, r.col2, hidden);
}

void WorksheetWindow::mnuFormatColumnAutoFit_Click() {
    const WaitCursor wait;
    const CellRange r = book().firstRange();
    ss_->autoFitColumns(r.row1, r.col1, r.row2, r.col2);
}

void WorksheetWindow::mnuFormatSheetProperties_Click() {
    SheetBook& b = book();
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Sheet Properties"), QStringLiteral("Sheet name:"),
                                               QLineEdit::Normal, b.sheetName(b.activeSheet()), &ok);
    // The order of the tests matters: Cancel and an unchanged name end here without a call to
    // setSheetName, so the message comes only for a name the book refused. The name goes in as
    // typed, without trimming.
    if (ok && name != b.sheetName(b.activeSheet()) && !b.setSheetName(b.activeSheet(), name))
        UserPrompts::inform(QStringLiteral("\"") + name +
                            QStringLiteral("\" cannot name a sheet: it is empty, longer than 31 characters, holds one "
                                           "of : \\ / ? * [ ] or names another sheet."));
}

void WorksheetWindow::mnuFormatSheetProtection_Click() {
    const WaitCursor wait;
    book().setProtected(!book().isProtected());
    // The mark is read back from the book, because the click has already flipped the checkable
    // item by itself. setChecked does not emit triggered, so the command does not run a second
    // time.
    menuItem(QStringLiteral("mnuFormatSheetProtection"))->setChecked(book().isProtected());
}

void WorksheetWindow::mnuFormatPrintArea_Click() {
    const WaitCursor wait;
    book().setPrintArea(book().firstRange());
}

// The book signals the end of the calculation, which ss_EndRecalc answers.
void WorksheetWindow::mnuToolsRecalc_Click() {
    const WaitCursor wait;
    book().recalc();
}

void WorksheetWindow::ss_EndRecalc() { const WaitCursor wait; }

// The sheet's view settings: formula bar, grid lines and the row and column headings.
void WorksheetWindow::mnuToolsOptions_Click() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOptions"));
    dialog.setWindowTitle(QStringLiteral("Options"));
    SheetTableView* view = ss_->view();
    auto* formulaBar = new QCheckBox(QStringLiteral("Show &formula bar"), &dialog);
    auto* grid = new QCheckBox(QStringLiteral("Show &grid lines"), &dialog);
    auto* headings = new QCheckBox(QStringLiteral("Show row and column &headings"), &dialog);
    formulaBar->setObjectName(QStringLiteral("chkFormulaBar"));
    grid->setObjectName(QStringLiteral("chkGridLines"));
    headings->setObjectName(QStringLiteral("chkHeadings"));
    formulaBar->setChecked(ss_->isFormulaBarShown());
    grid->setChecked(view->showGrid());
    // One box stands for both headings and takes its state from the horizontal one. isHidden tells
    // whether the heading itself was hidden, whether or not the window is on screen.
    headings->setChecked(!view->horizontalHeader()->isHidden());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : std::initializer_list<QWidget*>{formulaBar, grid, headings, buttons})
        layout->addWidget(w);
    // The boxes have changed nothing in the view so far, so Cancel leaves it as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ss_->setFormulaBarShown(formulaBar->isChecked());
    // Keeps the View menu's item in step, as its next click flips whatever mark it holds. Only
    // triggered is connected to mnuViewFormulaBar_Click, so setting the mark does not call it.
    menuItem(QStringLiteral("mnuViewFormulaBar"))->setChecked(formulaBar->isChecked());
    view->setShowGrid(grid->isChecked());
    view->horizontalHeader()->setVisible(headings->isChecked());
    view->verticalHeader()->setVisible(headings->isChecked());
}

// The View menu's switches (the menu itself is hidden).
void WorksheetWindow::toggleBar(QWidget* bar, QAction* item) {
    const WaitCursor wait;
    // Qt flips a checkable item before it emits triggered, so isChecked already gives the state
    // wanted: taking the mark off hides the bar.
    bar->setVisible(item->isChecked());
}

void WorksheetWindow::mnuViewFormulaBar_Click() {
    const WaitCursor wait;
    // The mark is the new state here too, as in toggleBar.
    ss_->setFormulaBarShown(menuItem(QStringLiteral("mnuViewFormulaBar"))->isChecked());
}
