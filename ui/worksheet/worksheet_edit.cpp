// The worksheet window's Edit and Insert commands and the pass that ends them.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/cells_shift_dialog.h"
#include "ui/worksheet/find_replace_dialog.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QInputDialog>

// The steps of the edit commands: the active cell is kept as the saved cell, the
// command's operation runs (what the sheet refuses is passed over) and the pass follows.
void WorksheetWindow::runTemplate(const std::function<void()>& operation) {
    savedRow_ = book().activeRow();
    savedCol_ = book().activeCol();
    operation();
    ResetSheetFonts();
}

void WorksheetWindow::ResetSheetFonts() {
    SheetBook& b = book();
    const int sheets = b.sheetCount();
    FormatChange plain;
    plain.color = QColor();  // automatic: black
    plain.bold = false;
    for (int i = 1; i <= sheets; ++i) {
        // Sheet i is grouped with the active sheet over the active sheet's used block.
        b.setSheetSelected(i, true);
        b.setSelection(1, 1, b.lastRow(), b.lastCol());
        b.formatSelection(plain);
        b.setSelection(savedRow_, savedCol_, savedRow_, savedCol_);
        b.setSheetSelected(i, false);
        setStatusText(QString());
    }
}

// Paste follows whether the clipboard holds what the sheet can take; Delete Sheet
// whether some sheet would remain that is not selected.
void WorksheetWindow::mnuEdit_Click() {
    const WaitCursor wait;
    const bool pasteable = ss_->canPaste();
    menuItem(QStringLiteral("mnuEditPaste"))->setEnabled(pasteable);
    menuItem(QStringLiteral("mnuEditPasteSpecial"))->setEnabled(pasteable);
    const SheetBook& b = book();
    int selected = 0;
    for (int i = 1; i <= b.sheetCount(); ++i)
        selected += b.isSheetSelected(i) ? 1 : 0;
    menuItem(QStringLiteral("mnuEditDeleteSheet"))->setEnabled(b.sheetCount() != selected && b.sheetCount() != 1);
}

void WorksheetWindow::mnuEditDeleteSheet_Click() {
    book().deleteSelectedSheets();
    menuItem(QStringLiteral("mnuEditDeleteSheet"))->setEnabled(false);
}

void WorksheetWindow::mnuEditDelete_Click() {
    if (const int kind = CellsShiftDialog::ask(CellsShiftDialog::Mode::Delete, this))
        book().deleteCells(kind);
}

void WorksheetWindow::mnuInsertCells_Click() {
    if (const int kind = CellsShiftDialog::ask(CellsShiftDialog::Mode::Insert, this))
        book().insertCells(kind);
}

void WorksheetWindow::mnuInsertWorksheet_Click() {
    const WaitCursor wait;
    SheetBook& b = book();
    b.setActiveSheet(1);
    b.insertSheets(1, 1);
    b.setActiveSheet(1);
    // Named after the count of sheets; a name in use stays the one the book gave.
    const QString name = QStringLiteral("Sheet") + QString::number(b.sheetCount());
    if (b.sheetName(1) != name)
        b.setSheetName(1, name);
    ResetSheetFonts();
    b.setActiveSheet(1);
    b.setSelection(QStringLiteral("A1"));
}

void WorksheetWindow::mnuSelectAll_Click() {
    const WaitCursor wait;
    book().setSelection(-1, -1, 0, 0);
}

void WorksheetWindow::mnuEditFind_Click(bool replace) {
    FindReplaceDialog dialog(*ss_, replace, this);
    dialog.exec();
}

void WorksheetWindow::mnuEditGoTo_Click() {
    bool ok = false;
    const QString reference = QInputDialog::getText(this, QStringLiteral("Go To"), QStringLiteral("Reference:"),
                                                    QLineEdit::Normal, book().selectionText(), &ok);
    if (ok && !reference.trimmed().isEmpty() && !ss_->goTo(reference.trimmed()))
        UserPrompts::inform(QStringLiteral("\"") + reference.trimmed() +
                            QStringLiteral("\" is not a cell or range of the sheet."));
}
