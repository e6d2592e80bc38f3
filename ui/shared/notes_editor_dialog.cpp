/*
 * Edits one note in a window with its own menus. The owner fills it through setNote(), which keeps
 * the note's key and the text as read; saving compares the box with that text, asks when the
 * stored note has changed meanwhile, and then writes to the database. dirty_ says whether the box
 * differs from the last filled or saved state, and reject() asks about it before closing. Text
 * files can be loaded into the box or written from it without touching the stored note.
 */
#include "ui/shared/notes_editor_dialog.h"

#include "engine/store/engine_part.h"
#include "engine/store/notes_store.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "platform/core/space_trim.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/changed_records_question.h"
#include "ui/shared/note_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kTextFilter = QStringLiteral("Text Documents (*.txt);;All Files (*)");

struct MenuItem {
    QString control;  // empty: a separator
    QString caption;
    QString shortcut;
    std::function<void()> run;
};

}  // namespace

NotesEditorDialog::NotesEditorDialog(EngineContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window), context_(context), Text1_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmNotePad"));
    setWindowTitle(QStringLiteral("Untitled"));
    resize(498, 423);  // 7470 by 6345 twips
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuBar"));
    buildMenus(bar);
    layout->setMenuBar(bar);
    layout->addWidget(Text1_);
    // Fires for changes made by the program too. So setNote() and showStored() clear the mark
    // after filling the box, while OpenFile() leaves it set: a loaded file is an unsaved change.
    connect(Text1_, &QPlainTextEdit::textChanged, this, [this] { dirty_ = true; });
}

void NotesEditorDialog::buildMenus(QMenuBar* bar) {
    auto add = [this, bar](const QString& control, const QString& caption, const QList<MenuItem>& items) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(control);
        for (const MenuItem& item : items) {
            if (item.control.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.caption);
            action->setObjectName(item.control);
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence(item.shortcut));
            // The dialog is the context of the connection, so no action can run after the dialog
            // is gone.
            connect(action, &QAction::triggered, this, item.run);
        }
    };
    const MenuItem line;
    add(QStringLiteral("mnuFile"), QStringLiteral("&File"),
        {{QStringLiteral("mnuFileOpen"), QStringLiteral("Open"), {}, [this] { mnuFileOpen_Click(); }},
         line,
         {QStringLiteral("mnuFileSave"), QStringLiteral("&Save to Database"), {}, [this] { mnuFileSave_Click(); }},
         line,
         {QStringLiteral("mnuSaveAs"), QStringLiteral("Save as"), {}, [this] { mnuSaveAs_Click(); }},
         line,
         {QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), {}, [this] { reject(); }}});
    add(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"),
        {{QStringLiteral("mnuEditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), [this] { EditCutProc(); }},
         {QStringLiteral("mnuEditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), [this] { EditCopyProc(); }},
         {QStringLiteral("mnuEditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"),
          [this] { EditPasteProc(); }},
         {QStringLiteral("mnuEditDelete"), QStringLiteral("De&lete"), QStringLiteral("Del"),
          [this] { mnuEditDelete_Click(); }},
         line,
         {QStringLiteral("mnuEditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"),
          [this] { mnuEditSelectAll_Click(); }}});
    add(QStringLiteral("mnuAdd"), QStringLiteral("Add"),
        {{QStringLiteral("mnuEditTime"), QStringLiteral("Time/&Date"), {}, [this] { mnuEditTime_Click(); }},
         {QStringLiteral("mnuUserID"), QStringLiteral("User ID"), {}, [this] { mnuUserID_Click(); }},
         {QStringLiteral("mnuCompName"), QStringLiteral("Computer Name"), {}, [this] { mnuCompName_Click(); }}});
}

void NotesEditorDialog::setNote(const QString& caption, const QString& text, const NoteKey& key,
                                const QString& outletID) {
    setWindowTitle(caption);
    Text1_->setPlainText(text);
    key_ = key;
    outletID_ = outletID;
    // The state the user started from; mnuFileSave_Click() hands it on to find out whether anyone
    // changed the note since.
    read_ = text;
    // Filling the box marked it as changed.
    dirty_ = false;
}

// Saving to the database and to a file both go through here, as QPlainTextEdit::toPlainText()
// would turn no-break spaces into plain ones. A break within a paragraph is a line separator and
// becomes a line feed as well.
QString NotesEditorDialog::text() const {
    // The raw text keeps no-break spaces; its paragraph ends become line feeds.
    QString raw = Text1_->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw;
}

// True only when the note is stored or was unchanged. Every false keeps the window open when
// reject() asked for the save.
bool NotesEditorDialog::mnuFileSave_Click() {
    // The trimmed text is what gets measured and stored, so spaces at the ends do not count
    // towards the limit. A CR LF counts one character.
    const QString note = trimSpaces(text());
    if (NoteText::length(note) > NoteText::kMaxLength) {
        UserPrompts::inform(QStringLiteral("The text can't exceed 65000 charaters."));
        return false;
    }
    // Kinds 2 and 3 belong to a product as well as an outlet, kind 1 to the outlet alone. A key
    // without its outlet number or a needed code ends the save before the database is asked.
    const bool needsCode = key_.tblCode == 2 || key_.tblCode == 3;
    if (key_.tblCode < 1 || key_.tblCode > 3 || key_.intEstSN == 0 || (needsCode && key_.ProdCode.isEmpty()))
        return false;
    // Code and date are passed on only for the kinds that use them, so a value left in the key
    // cannot reach the record of another kind.
    const QString code = needsCode ? key_.ProdCode : QString();
    const QDate date = key_.tblCode == 3 ? key_.iDate : QDate();
    bool saved = false;
    // Stays empty when SaveNotes() returns false without throwing; the message then has no cause
    // to add.
    std::optional<AppError> cause;
    try {
        // A note another window or user saved since the editor read it is not written over
        // unasked.
        QList<RecordWrite> writes{
            NotesStore::noteWrite(key_.tblCode, key_.intEstSN, note, read_, code, date, outletID_)};
        // The note as read is no change of the user's: nothing to write or ask about.
        saved = writesWhatWasRead(writes.first());
        // Only Write goes on to the save. After ShowStored the box holds the database's text
        // instead of the user's; after KeepEditing nothing has changed.
        if (!saved) {
            switch (askAboutChangedRecords(context_, writes)) {
            case BeforeSaving::Write: break;
            case BeforeSaving::ShowStored: showStored(); return false;
            case BeforeSaving::KeepEditing: return false;
            }
            saved = EnginePart<NotesStore>(context_).SaveNotes(key_.tblCode, key_.intEstSN, note, code, date,
                                                               &writes.first());
        }
    } catch (const AppError& e) {
        // Someone else saved between the question and the write. The error's own description is
        // shown alone, without the general saving text.
        if (e.number() == ErrorNumber::ChangedSinceRead) {
            UserPrompts::inform(e.description());
            return false;
        }
        cause = e;
        saved = false;
    }
    if (!saved) {
        const QString own = QStringLiteral("Saving Error, database may be in use or is ready-only");
        UserPrompts::inform(cause ? SaveClash::failedSaveText(own, *cause) : own);
        return false;
    }
    // From here on the saved text is the one to compare with; otherwise the next save would take
    // the user's own note for a change by someone else.
    read_ = note;
    dirty_ = false;
    setWindowTitle(windowTitle() + QStringLiteral(" - Notes have been saved!"));
    return true;
}

// Reads before it touches the box, so a failed read leaves the user's text and its changed mark as
// they were.
void NotesEditorDialog::showStored() {
    QString stored;
    try {
        EnginePart<NotesStore>(context_).GetNotes(key_.tblCode, key_.intEstSN, stored, key_.ProdCode, key_.iDate);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuFileSave_Click, frmNotePad"), e.description());
        return;
    }
    Text1_->setPlainText(stored);
    read_ = stored;
    dirty_ = false;
}

QString NotesEditorDialog::startFolder() { return QCoreApplication::applicationDirPath(); }

void NotesEditorDialog::mnuFileOpen_Click() {
    QFileDialog dialog(this, QString(), startFolder(), kTextFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // This mode also accepts a typed name that does not exist, hence the tests below.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.selectedFiles().value(0).trimmed();
    if (name.isEmpty())
        return;
    const QFileInfo file(name);
    if (!file.exists() || file.isDir())
        return UserPrompts::inform(QStringLiteral("File does not exist."));
    // Checked on the size in bytes before anything is read: 65000 passes, 65001 is refused.
    if (file.size() > NoteText::kMaxFileBytes)
        return UserPrompts::inform(QStringLiteral("The file is too large to open."));
    OpenFile(name);
}

// Replaces the whole box but leaves key_ and read_ alone, so a later save stores the file's text
// under the same note.
void NotesEditorDialog::OpenFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return UserPrompts::inform(QStringLiteral("Can't open file: ") + fileName);
    const WaitCursor wait;
    // Read in the system's local encoding, the same one SaveFileAs() writes.
    Text1_->setPlainText(QString::fromLocal8Bit(file.readAll()));
}

QString NotesEditorDialog::GetFileName(const QString& proposed) {
    QFileDialog dialog(this, QString(), startFolder(), kTextFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed);
    // Cancel gives back the proposed name. mnuSaveAs_Click() proposes an empty one, so for it
    // cancelling means that nothing is written.
    if (dialog.exec() != QDialog::Accepted)
        return proposed;
    return dialog.selectedFiles().value(0, proposed);
}

void NotesEditorDialog::mnuSaveAs_Click() {
    const QString name = GetFileName(QString());
    if (!name.isEmpty())
        SaveFileAs(name);
}

// Leaves dirty_ and read_ alone: a copy in a file does not store the note, so closing still asks.
bool NotesEditorDialog::SaveFileAs(const QString& fileName) {
    const WaitCursor wait;
    // Written whole or not at all: a failed write leaves an existing file as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        // One line break is added at the end before all breaks become CR LF: "a" is written as "a"
        // CR LF.
        file.write(NoteText::withCrLf(text() + QLatin1Char('\n')).toLocal8Bit());
        if (file.commit())
            return true;
    }
    UserPrompts::inform(QStringLiteral("Can't save file: ") + fileName + QLatin1Char('\n') + file.errorString());
    return false;
}

void NotesEditorDialog::EditCutProc() { Text1_->cut(); }

void NotesEditorDialog::EditCopyProc() {
    Text1_->setFocus();
    Text1_->copy();
}

void NotesEditorDialog::EditPasteProc() { Text1_->paste(); }

void NotesEditorDialog::mnuEditDelete_Click() {
    // A line break is one character of the box, whatever form it was loaded in, so it
    // goes at once.
    QTextCursor cursor = Text1_->textCursor();
    // Without a selection the character after the cursor is selected and removed, as the Del key
    // does; at the end of the text there is none and nothing happens.
    if (!cursor.hasSelection()) {
        if (cursor.atEnd())
            return;
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    Text1_->setTextCursor(cursor);
}

void NotesEditorDialog::mnuEditSelectAll_Click() { Text1_->selectAll(); }

// Goes in at the cursor and replaces a selection. It counts as a change like typed text.
void NotesEditorDialog::insertStamp(const QString& value) {
    Text1_->insertPlainText(QLatin1Char('[') + value + QLatin1Char(']'));
}

void NotesEditorDialog::mnuEditTime_Click() {
    insertStamp(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void NotesEditorDialog::mnuUserID_Click() { insertStamp(GetNetworkUserName()); }

void NotesEditorDialog::mnuCompName_Click() { insertStamp(CurrentMachineName()); }

// Qt sends Esc and the window's close button here as well as the Exit item, so this one question
// covers every such way out. No closes and drops the changes, Yes closes only after a successful
// save, and Cancel stays.
void NotesEditorDialog::reject() {
    if (dirty_) {
        const QMessageBox::StandardButton answer =
            UserPrompts::show({QMessageBox::Warning, windowTitle(),
                               QStringLiteral("The text in has changed.\nDo you want to save the changes?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
        // A save that is refused or fails keeps the window open with its text.
        if (answer != QMessageBox::No && (answer != QMessageBox::Yes || !mnuFileSave_Click()))
            return;
    }
    QDialog::reject();
}
