// The worksheet window's File menu: New, Open, Save, Save As, the print commands, Exit
// and the public clipboard and clear operations.
#include "engine/store/late_progress.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/error_reporter.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/worksheet_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>

namespace {

// The file types offered, in the order of their format codes (1 text, 2 workbook, 3 ours).
const QStringList& Filters() {
    static const QStringList filters = {QStringLiteral("Tab-separated text (*.txt)"),
                                        QStringLiteral("Excel workbooks (*.xlsx)"),
                                        QStringLiteral("VAD worksheets (*.vws)")};
    return filters;
}

// The question before New and Open when the book holds unsaved changes.
QMessageBox::StandardButton AskToSave() {
    return UserPrompts::show({QMessageBox::Warning,
                              {},
                              QStringLiteral("The worksheet has changes that are not saved. Save them first?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Yes});
}

// The question before a save of a book whose file holds parts the worksheet does not keep:
// the save writes the file without them.
bool MayDropParts(const QStringList& parts, const QString& path) {
    if (parts.isEmpty())
        return true;
    return UserPrompts::show({QMessageBox::Warning, QStringLiteral("Save"),
                              QStringLiteral("The workbook holds parts the worksheet does not keep: %1.\n\n"
                                             "Saving writes %2 without them. Save anyway?")
                                  .arg(parts.join(QStringLiteral(", ")), path),
                              QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel}) == QMessageBox::Yes;
}

// Pieces of a file read or written between two turns of the event loop (a turn comes at
// least every 100 ms besides): a small file turns it never and shows no progress window.
constexpr int kPiecesPerTurn = 4;

}  // namespace

std::optional<bool> WorksheetWindow::workBeside(const QString& caption, const QString& text, bool finishedStands,
                                                const std::function<bool(const std::function<bool()>&)>& work) {
    EngineHost& host = context().hostOrSilent();
    const BusyScope busy(*this);
    host.setCancel(false);  // a new command: a stop left from an earlier one is not this one's
    // Opens at the first turn: the work has then outlasted a glance.
    LateProgress progress(host, caption, text, 0);
    bool answer = false;
    const bool whole = whileStepping(
        host, kPiecesPerTurn,
        [&](WorkSteps& steps) {
            answer = work([&steps] {
                steps.step();
                return !steps.stopped();
            });
        },
        [&] {
            // Asked before the display is touched again: touching a closed one clears it.
            if (host.cancelRequested()) {
                progress.close();
                return true;
            }
            progress.poke();
            return false;
        });
    progress.close();
    const bool stopped = !whole || host.cancelRequested();
    host.setCancel(false);  // the stop was this command's alone
    // A work that ended before it heard the stop has done what it did (a file written).
    if (stopped && !(answer && finishedStands))
        return std::nullopt;
    return answer;
}

void WorksheetWindow::calculateBeside(const std::function<void(const std::function<void()>& step)>& work) {
    // Its values come whole: a calculation half done would leave some formulas showing
    // values of cells since changed, so a stop is not heard.
    workBeside(QStringLiteral("Calculate"), QStringLiteral("Calculating the formulas, please wait..."), true,
               [&](const std::function<bool()>& going) {
                   work([&going] { going(); });
                   return true;
               });
}

std::optional<bool> WorksheetWindow::writeBeside(const QString& path, int format, QString* error) {
    // The writer reads a copy: the window is busy meanwhile, but the sheet writers of
    // other windows may still write into the book in a turn of the event loop.
    SheetBook copy;
    copy.assign(book());
    return workBeside(QStringLiteral("Save"), QStringLiteral("Writing ") + path + QStringLiteral(", please wait..."),
                      true, [&](const std::function<bool()>& going) {
                          return SaveSheetBook(copy, path, format, error, going);
                      });
}

void WorksheetWindow::busyChanged(bool busy) {
    // Nothing edits the book nor starts another command while a file is read or written.
    ss_->setEnabled(!busy);
    if (busy) {
        for (QAction* action : findChildren<QAction*>())
            if (action->isEnabled()) {
                lockedWhileBusy_.append(action);
                action->setEnabled(false);
            }
    } else {
        for (const QPointer<QAction>& action : std::exchange(lockedWhileBusy_, {}))
            if (action)
                action->setEnabled(true);
    }
}

bool WorksheetWindow::mayDiscardChanges() {
    if (!book().isChanged())
        return true;
    switch (AskToSave()) {
    case QMessageBox::No: return true;
    // The book is replaced only once its changes are kept.
    case QMessageBox::Yes: return save();
    default: return false;
    }
}

void WorksheetWindow::mnufilenew_Click() {
    if (!mayDiscardChanges())
        return;
    Cdrom_Clear();
    // The new book has no file: the caption no longer names the one it replaced.
    setWindowTitle(blankTitle());
}

void WorksheetWindow::Cdrom_Clear() {
    book().clear();
    sheetRead_.reset();
    ss_->setFormulaBarShown(true);
    fileName_.clear();
    book().setChanged(false);
    ss_->setMousePointer(Qt::ArrowCursor);
}

void WorksheetWindow::Cdrom_Copy() { ss_->copy(); }

void WorksheetWindow::Cdrom_Cut() { ss_->cut(); }

void WorksheetWindow::Cdrom_Paste() {
    // A paste that cannot be made is passed over.
    ss_->paste();
}

void WorksheetWindow::mnuFileOpen_Click() {
    if (!mayDiscardChanges())
        return;
    FileDialogs::Request request;
    request.title = QStringLiteral("Open");
    request.start = fileName_;
    request.filters = QStringList{QStringLiteral("Worksheets (*.vws *.xlsx *.txt)")} + Filters() +
                      QStringList{QStringLiteral("All Files (*)")};
    const FileDialogs::Choice choice = FileDialogs::ask(this, request);
    if (!choice.cancelled())
        openFile(choice.path);
}

void WorksheetWindow::Cdrom_OpenFile() { mnuFileOpen_Click(); }

bool WorksheetWindow::openFile(const QString& path) {
    const WaitCursor wait;
    int format = 0;
    QString error;
    // Read into a book of its own, which the window's takes over once it is whole.
    SheetBook loaded;
    const std::optional<bool> read = workBeside(
        QStringLiteral("Open"), QStringLiteral("Reading ") + path + QStringLiteral(", please wait..."), false,
        [&](const std::function<bool()>& going) { return LoadSheetBook(&loaded, path, &format, &error, going); });
    if (!read)
        return false;  // stopped: the book as it was
    if (!*read) {
        UserPrompts::inform(QStringLiteral("Error Loading file!\n") + path + QStringLiteral(": ") + error);
        return false;
    }
    std::vector<std::unique_ptr<SheetData>> replaced = book().takeOver(loaded);
    // Millions of cells take a while to let go of: beside the event loop too.
    whileStepping(context().hostOrSilent(), [&] { replaced.clear(); });
    // The file's table is the user's, whatever the program wrote before.
    sheetRead_.reset();
    setWindowTitle(path);
    ss_->setFormulaBarShown(true);
    fileName_ = path;
    fileFormat_ = format;
    setVisible(true);
    return true;
}

void WorksheetWindow::mnuFileSave_Click() { save(); }

bool WorksheetWindow::save() {
    if (fileName_.isEmpty())
        return saveAs();
    const QString path = fileName_;
    if (!MayDropParts(book().partsNotKept(), path))
        return false;
    const WaitCursor wait;
    const quint64 writing = book().programWritings();
    QString error;
    const std::optional<bool> saved = writeBeside(path, fileFormat_, &error);
    if (!saved)
        return false;  // stopped: the file as it was
    if (!*saved) {
        UserPrompts::inform(QStringLiteral("The worksheet was not saved (") + error +
                            QStringLiteral("). It could not be written to ") + path);
        return false;
    }
    savedTo(path, fileFormat_, writing);
    return true;
}

void WorksheetWindow::savedTo(const QString& path, int format, quint64 writing) {
    book().setChanged(false);
    book().forgetPartsNotKept();  // what the save did not keep is in no file of the book's now
    // A sheet writer wrote into the book while it was written (its window left the
    // file then): the file holds the book as it was before.
    if (book().programWritings() != writing)
        return;
    fileName_ = path;
    fileFormat_ = format;
    setWindowTitle(path);
}

void WorksheetWindow::mnuFileSaveas_Click() { saveAs(); }

bool WorksheetWindow::saveAs() {
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Kind::Save;
    request.title = QStringLiteral("Save As");
    request.start = fileName_;
    request.filters = Filters();
    // A book read from a file is offered its own type again.
    request.filter = (fileFormat_ > 0 ? fileFormat_ : SheetFileFormat::Native) - 1;
    const FileDialogs::Choice choice = FileDialogs::ask(this, request);
    if (choice.cancelled())
        return false;
    // The type chosen decides the format; a name of another known type keeps its own,
    // and a name without one gets the chosen type's.
    QString path = choice.path;
    int format = std::clamp(choice.filter + 1, SheetFileFormat::Text, SheetFileFormat::Native);
    if (const int named = SheetFileFormatOfName(path))
        format = named;
    else if (QFileInfo(path).suffix().isEmpty())
        path += SheetFileSuffix(format);
    if (!MayDropParts(book().partsNotKept(), path))
        return false;
    const WaitCursor wait;
    const quint64 writing = book().programWritings();
    QString error;
    const std::optional<bool> saved = writeBeside(path, format, &error);
    if (!saved)
        return false;  // stopped: the file as it was
    if (!*saved) {
        UserPrompts::show(
            {QMessageBox::Warning, QStringLiteral("Save As"),
             QStringLiteral("The worksheet could not be saved as ") + path + QStringLiteral(": ") + error});
        return false;
    }
    savedTo(path, format, writing);
    return true;
}

void WorksheetWindow::mnuFilePageSetup_Click() {
    const WaitCursor wait;
    ss_->pageSetup(this);
}

void WorksheetWindow::mnuFilePrintPreview_Click() {
    const WaitCursor wait;
    ss_->printPreview(this);
}

void WorksheetWindow::mnuFilePrint_Click() { print(true, QStringLiteral("mnuFilePrint_Click")); }

void WorksheetWindow::print(bool showDialog, const QString& procedure) {
    if (!printing_)
        return;
    const WaitCursor wait;
    // A cancelled print dialog ends the command without a word.
    if (!ss_->print(this, showDialog))
        return;
    if (ss_->printer()->printerState() == QPrinter::Error)
        reportError(ErrorNumber::General, procedure, QStringLiteral("The worksheet could not be printed."));
}

void WorksheetWindow::mnuFileExit_Click() { closeWindow(); }
