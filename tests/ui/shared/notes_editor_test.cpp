/*
 * Drives the notes editor against a real store: each test loads a note under a key, edits the text
 * box, calls the menu handlers and compares the stored note, the caption, the changed mark and the
 * message boxes shown. Loading a note clears the changed mark and puts the plain caption back, so
 * tests reopen it between cases. Answers to message boxes and file dialogs must be set before the
 * call that opens them, since that call does not return until the box is closed. The outlet's row
 * is shared by the cases of a test, so those that store or delete come last.
 */
#include "platform/core/identity.h"
#include "tests/ui/shared/notes_fixture.h"
#include "ui/shared/notes_editor_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const QString kTooLong = QStringLiteral("The text can't exceed 65000 charaters.");
const QString kSavingError = QStringLiteral("Saving Error, database may be in use or is ready-only");
// Given to the editor with each note and expected back as its window title, and as the title of
// the question asked on closing.
const QString kCaption = QStringLiteral("Editing Notes for Outlet: X");
// Added to the end of the title by each save into the database, not by saving to a file.
const QString kSaved = QStringLiteral(" - Notes have been saved!");

QString times(const QString& piece, int n) { return piece.repeated(n); }

// The next file dialog answered with that name, typed into its name box as a user
// would, or cancelled when the name is empty.
void answerFileDialog(const QString& path) {
    // This only arms the answer, so it is called before the dialog opens. The path is captured by
    // value because the answer runs after this function has returned.
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class.
        QDialog* asDialog = dialog;
        if (path.isEmpty())
            return asDialog->reject();
        child<QLineEdit>(dialog, "fileNameEdit")->setText(path);
        asDialog->accept();
    });
}

}  // namespace

// Gives each test an editor already open on the outlet's note with an empty text. The helpers
// reach the text box by its object name, so renaming that control breaks them.
class NotesEditor : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        // The base set-up can skip or fail the test, and returning from it does not stop this
        // function, so its state is checked before the editor is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        editor = std::make_unique<NotesEditorDialog>(ctx);
        open(NoteKey{1, estSN, {}, {}}, QString());
    }
    void TearDown() override {
        // The editor was built on the context, so it goes before the base class clears up.
        editor.reset();
        NotesTest::TearDown();
    }
    // Loading through setNote also resets the changed mark and the title, which the tests use to
    // start a case afresh.
    void open(const NoteKey& key, const QString& text) { editor->setNote(kCaption, text, key); }
    QPlainTextEdit* box() { return child<QPlainTextEdit>(editor.get(), "Text1"); }
    // Replaces the whole text and counts as an edit, so the editor is marked as changed
    // afterwards.
    void type(const QString& text) { box()->setPlainText(text); }
    void placeCaret(int position) {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(position);
        // textCursor() returns a copy, so moving it has no effect on the box until it is set back.
        box()->setTextCursor(cursor);
    }
    // Writes the bytes as they are, without converting line breaks. The file is closed when the
    // function returns, so its content is complete before the editor opens it.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // "Open" with the file dialog answered by the name given.
    void openThroughDialog(const QString& path) {
        answerFileDialog(path);
        editor->mnuFileOpen_Click();
    }

    std::unique_ptr<NotesEditorDialog> editor;
};

// Characters of the text, not bytes nor UTF-16 units, and a line break once in whatever
// form the note was stored.
TEST_P(NotesEditor, StoresUpTo65000CharactersAndRefusesOneMore) {
    struct Case {
        const char* name;
        QString text;
        bool stored;
    };
    // 65,000 of these take 130,000 UTF-16 units and still have to fit, so a limit measured by
    // QString::size() would fail this case.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    // Each line of four letters and a break counts as five characters, so 13,000 lines make
    // exactly 65,000 with either kind of break; counting CR LF as two would give 78,000. The case
    // with spaces has 65,005 characters typed, and is accepted because the spaces at the ends go
    // before the count.
    const Case cases[] = {
        {"65000 letters", times(QStringLiteral("a"), 65000), true},
        {"65001 letters", times(QStringLiteral("a"), 65001), false},
        {"65000 accented", times(QString::fromUtf8("é"), 65000), true},
        {"65001 accented", times(QString::fromUtf8("é"), 65001), false},
        {"65000 beyond the basic plane", times(clef, 65000), true},
        {"65001 beyond the basic plane", times(clef, 65001), false},
        {"13000 lines ending in LF", times(QStringLiteral("abcd\n"), 13000), true},
        {"13000 lines ending in CR LF", times(QStringLiteral("abcd\r\n"), 13000), true},
        {"one more after CR LF lines", times(QStringLiteral("abcd\r\n"), 13000) + QStringLiteral("x"), false},
        {"spaces around 65000", QStringLiteral("   ") + times(QStringLiteral("b"), 65000) + QStringLiteral("  "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored note is set again for each case, so a refused save is seen to have left
        // "before" in place, not the text of the case before it.
        setOutletNote(QStringLiteral("before"));
        program.clear();
        open(NoteKey{1, estSN, {}, {}}, QStringLiteral("before"));
        type(c.text);
        EXPECT_EQ(editor->mnuFileSave_Click(), c.stored);
        if (c.stored) {
            EXPECT_TRUE(program.boxes.isEmpty());
            QString expected = c.text;
            // The expected text is worked out here separately from the editor: breaks become a
            // single LF, then spaces alone are taken off both ends.
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            while (expected.startsWith(QLatin1Char(' ')))
                expected.remove(0, 1);
            while (expected.endsWith(QLatin1Char(' ')))
                expected.chop(1);
            EXPECT_EQ(outletNote(), expected);
            EXPECT_EQ(editor->windowTitle(), kCaption + kSaved);
            EXPECT_FALSE(editor->IsFormDirty());
        } else {
            EXPECT_EQ(program.texts(), QStringList{kTooLong});
            EXPECT_EQ(outletNote(), QStringLiteral("before"));
            EXPECT_EQ(editor->windowTitle(), kCaption);
        }
    }
}

TEST_P(NotesEditor, OnlySpacesAtTheEndsAreLeftOutAndAnEmptyNoteIsStoredEmpty) {
    // Stripping stops at the first character that is not a space. The line breaks, the tab and the
    // two spaces before the last break therefore stay; only the outermost two spaces on each side
    // go.
    type(QStringLiteral("  \n\tChecked on site  \n  "));
    ASSERT_TRUE(editor->mnuFileSave_Click());
    EXPECT_EQ(outletNote(), QStringLiteral("\n\tChecked on site  \n"));
    // The box keeps what the user wrote.
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("  \n\tChecked on site  \n  "));

    // A note of spaces alone strips down to nothing and is stored as an empty text, which replaces
    // the earlier note.
    type(QStringLiteral("   "));
    ASSERT_TRUE(editor->mnuFileSave_Click());
    EXPECT_EQ(outletNote(), QString());
}

TEST_P(NotesEditor, EachSaveStoresAndMarksTheCaptionWhateverTheChangedMark) {
    type(QStringLiteral("first"));
    ASSERT_TRUE(editor->mnuFileSave_Click());
    // Nothing has changed since the first save, yet this one succeeds too and adds its mark to the
    // title a second time.
    ASSERT_TRUE(editor->mnuFileSave_Click());
    EXPECT_EQ(editor->windowTitle(), kCaption + kSaved + kSaved);
    EXPECT_EQ(outletNote(), QStringLiteral("first"));
}

TEST_P(NotesEditor, ProductAndPriceNotesGoIntoTheirOwnRows) {
    // The first number of the key selects where the note goes: 1 the outlet, 2 the product, 3 the
    // price. A product needs its code as well, and a price its code and date.
    open(NoteKey{2, estSN, productCode, {}}, QString());
    type(QStringLiteral("product"));
    ASSERT_TRUE(editor->mnuFileSave_Click());
    open(NoteKey{3, estSN, productCode, priceDate}, QString());
    type(QStringLiteral("price"));
    ASSERT_TRUE(editor->mnuFileSave_Click());
    EXPECT_EQ(productNote(productCode), QStringLiteral("product"));
    EXPECT_EQ(priceNote(), QStringLiteral("price"));
    // The outlet's note was never written, which the fixture reads back as this marker, distinct
    // from an empty text.
    EXPECT_EQ(outletNote(), QStringLiteral("<null>"));
}

TEST_P(NotesEditor, AKeyWithoutOutletOrCodeStoresNothingAndSaysNothing) {
    setOutletNote(QStringLiteral("kept"));
    // The keys lack the outlet, the product code for a product, and the code for a price. The last
    // has all its parts but a kind, 4, that has no place to be stored.
    for (const NoteKey& key : {NoteKey{1, 0, {}, {}}, NoteKey{2, estSN, {}, {}}, NoteKey{3, estSN, {}, priceDate},
                               NoteKey{4, estSN, productCode, priceDate}}) {
        open(key, QStringLiteral("new"));
        EXPECT_FALSE(editor->mnuFileSave_Click());
    }
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(outletNote(), QStringLiteral("kept"));
}

// The save names the note as deleted since it was read and offers no Yes: nothing can be
// written over a record that is gone. Cancel keeps the editor as it is.
TEST_P(NotesEditor, TheNoteOfAnOutletDeletedMeanwhileCannotBeWrittenOver) {
    type(QStringLiteral("about a gone outlet"));
    // The row goes after the editor has loaded the note, as if another user had deleted the outlet
    // meanwhile.
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {estSN});
    program.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(editor->mnuFileSave_Click());
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(
        program.texts()[0].contains(QStringLiteral("- Note of outlet %1: deleted since it was read").arg(estSN)))
        << program.texts()[0].toStdString();
    EXPECT_FALSE(program.boxes[0].buttons.testFlag(QMessageBox::Yes));
    EXPECT_TRUE(program.boxes[0].buttons.testFlag(QMessageBox::No));
    EXPECT_EQ(editor->windowTitle(), kCaption);
    EXPECT_TRUE(editor->IsFormDirty());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("about a gone outlet"));
    // The refused save must not bring the outlet's row back either.
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {estSN}), 0);
}

TEST_P(NotesEditor, FillingLeavesItUnchangedAndEveryEditMarksIt) {
    open(NoteKey{1, estSN, {}, {}}, QStringLiteral("stored"));
    EXPECT_FALSE(editor->IsFormDirty());
    EXPECT_EQ(editor->windowTitle(), kCaption);
    // One edit for each way into the text: typing, a stamp, cutting a selection and loading a
    // file.
    const std::function<void()> edits[] = {
        [&] { box()->insertPlainText(QStringLiteral("x")); },
        [&] { editor->mnuUserID_Click(); },
        [&] {
            editor->mnuEditSelectAll_Click();
            editor->EditCutProc();
        },
        [&] { editor->OpenFile(file(QStringLiteral("a.txt"), "from a file")); },
    };
    for (const auto& edit : edits) {
        // Reopened before each edit, so the mark found afterwards comes from this edit alone.
        open(NoteKey{1, estSN, {}, {}}, QStringLiteral("stored"));
        edit();
        EXPECT_TRUE(editor->IsFormDirty());
    }
}

TEST_P(NotesEditor, OpensFilesUpTo65000Bytes) {
    type(QStringLiteral("unchanged"));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Files are limited by bytes, while saving counts characters. 32,500 two-byte letters reach
    // the limit exactly, and one more byte is refused although the text would have only 32,501
    // characters.
    const QByteArray accented = QString::fromUtf8("é").toUtf8().repeated(32500);  // 65,000 bytes
    const Case cases[] = {
        {"65000 bytes", QByteArray(65000, 'n'), {}},
        {"65000 bytes of two-byte letters", accented, {}},
        {"65001 bytes", QByteArray(65001, 'n'), QStringLiteral("The file is too large to open.")},
        {"65001 bytes of two-byte letters and one", accented + "x", QStringLiteral("The file is too large to open.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(QStringLiteral("unchanged"));
        // Loading clears the changed mark that typing has just set; without it the check that a
        // refused file leaves the editor unchanged could not pass.
        open(NoteKey{1, estSN, {}, {}}, QStringLiteral("unchanged"));
        program.clear();
        openThroughDialog(file(QStringLiteral("note.txt"), c.bytes));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(program.boxes.isEmpty());
            EXPECT_EQ(box()->toPlainText(), QString::fromUtf8(c.bytes));
            EXPECT_TRUE(editor->IsFormDirty());
        } else {
            EXPECT_EQ(program.texts(), QStringList{c.message});
            EXPECT_EQ(box()->toPlainText(), QStringLiteral("unchanged"));
            EXPECT_FALSE(editor->IsFormDirty());
        }
    }
}

TEST_P(NotesEditor, OpenSaysWhenTheFileIsMissingAndCancellingChangesNothing) {
    open(NoteKey{1, estSN, {}, {}}, QStringLiteral("unchanged"));
    openThroughDialog(files.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("File does not exist.")});
    program.clear();
    // An empty name makes the helper cancel the dialog.
    answerFileDialog({});
    editor->mnuFileOpen_Click();
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("unchanged"));
    EXPECT_FALSE(editor->IsFormDirty());
}

TEST_P(NotesEditor, SaveAsWritesTheTextWithCrLfBreaksAndLeavesTheEditorChanged) {
    type(QStringLiteral("line one\nline two"));
    const QString path = files.filePath(QStringLiteral("saved.txt"));
    answerFileDialog(path);
    editor->mnuSaveAs_Click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The text has no break at its end, yet the file gets one after its last line.
    EXPECT_EQ(saved.readAll(), QByteArray("line one\r\nline two\r\n"));
    // Writing a file does not count as saving the note: the mark and the plain title stay, and the
    // database is not touched.
    EXPECT_TRUE(editor->IsFormDirty());
    EXPECT_EQ(editor->windowTitle(), kCaption);
    EXPECT_EQ(outletNote(), QStringLiteral("<null>"));
}

TEST_P(NotesEditor, SaveAsIntoAFolderThatDoesNotExistSaysSo) {
    type(QStringLiteral("kept"));
    const QString path = files.filePath(QStringLiteral("no such folder/note.txt"));
    answerFileDialog(path);
    editor->mnuSaveAs_Click();
    ASSERT_EQ(program.boxes.size(), 1);
    // Only the beginning is compared, so whatever follows the path in the message is left open.
    EXPECT_TRUE(program.texts().at(0).startsWith(QStringLiteral("Can't save file: ") + path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(editor->IsFormDirty());
}

TEST_P(NotesEditor, DelDoesNothingAtTheEndAndTakesALineBreakAtOnce) {
    // The box holds either kind of stored break as one position. Both texts are therefore five
    // characters long, and the same caret positions serve both.
    for (const QString& stored : {QStringLiteral("ab\ncd"), QStringLiteral("ab\r\ncd")}) {
        SCOPED_TRACE(stored.toStdString());
        open(NoteKey{1, estSN, {}, {}}, stored);
        // Position 5 is the end of the text, where there is nothing to take, so the editor must
        // not be marked as changed.
        placeCaret(5);
        editor->mnuEditDelete_Click();
        EXPECT_EQ(box()->toPlainText(), QStringLiteral("ab\ncd"));
        EXPECT_FALSE(editor->IsFormDirty());
        // Position 2 is just before the break, and one call joins the lines. The caret stays
        // there, so the next call takes the c and leaves "abd".
        placeCaret(2);
        editor->mnuEditDelete_Click();
        EXPECT_EQ(box()->toPlainText(), QStringLiteral("abcd"));
        editor->mnuEditDelete_Click();
        EXPECT_EQ(box()->toPlainText(), QStringLiteral("abd"));
        EXPECT_TRUE(editor->IsFormDirty());
        // The key does the same.
        open(NoteKey{1, estSN, {}, {}}, stored);
        box()->setFocus();
        placeCaret(2);
        QTest::keyClick(box(), Qt::Key_Delete);
        EXPECT_EQ(box()->toPlainText(), QStringLiteral("abcd"));
    }
}

TEST_P(NotesEditor, StampsReplaceTheSelection) {
    type(QStringLiteral("by WHO on HOST at WHEN"));
    // Selects the placeholder and runs the menu handler over it. The position is looked up each
    // time because the stamp before it has changed the length of the text.
    auto stamp = [&](const QString& placeholder, void (NotesEditorDialog::*item)()) {
        const int at = box()->toPlainText().indexOf(placeholder);
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + placeholder.size(), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
        (editor.get()->*item)();
    };
    stamp(QStringLiteral("WHO"), &NotesEditorDialog::mnuUserID_Click);
    stamp(QStringLiteral("HOST"), &NotesEditorDialog::mnuCompName_Click);
    stamp(QStringLiteral("WHEN"), &NotesEditorDialog::mnuEditTime_Click);
    const QString text = box()->toPlainText();
    // The names come from the same functions the program has for them, so the test does not depend
    // on the machine it runs on.
    const QString start = QStringLiteral("by [") + GetNetworkUserName() + QStringLiteral("] on [") +
                          CurrentMachineName() + QStringLiteral("] at [");
    EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char(']')));
    // The time cannot be known in advance, so only its brackets and a minimum length are checked:
    // at least seven characters after the opening part, the closing bracket included.
    EXPECT_GT(text.size(), start.size() + 6);
}

TEST_P(NotesEditor, CutCopyAndPasteWorkOnTheSelection) {
    type(QStringLiteral("alpha beta"));
    editor->mnuEditSelectAll_Click();
    editor->EditCopyProc();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha beta"));
    // Moving the caret to the end drops the selection, so the paste adds to the ten characters
    // instead of replacing them.
    placeCaret(10);
    editor->EditPasteProc();
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("alpha betaalpha beta"));
    editor->mnuEditSelectAll_Click();
    editor->EditCutProc();
    EXPECT_EQ(box()->toPlainText(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha betaalpha beta"));
}

TEST_P(NotesEditor, ClosingAsksOnlyAfterAChange) {
    editor->show();
    editor->reject();
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_FALSE(editor->isVisible());

    struct Case {
        QMessageBox::StandardButton answer;
        bool open;
        QString stored;
    };
    // The order matters: the first two answers store nothing and expect the outlet still without a
    // note, so Yes, which writes it, comes last.
    for (const Case& c : {Case{QMessageBox::Cancel, true, QStringLiteral("<null>")},
                          Case{QMessageBox::No, false, QStringLiteral("<null>")},
                          Case{QMessageBox::Yes, false, QStringLiteral("changed")}}) {
        open(NoteKey{1, estSN, {}, {}}, QString());
        editor->show();
        type(QStringLiteral("changed"));
        program.clear();
        program.answers = {c.answer};
        child<QAction>(editor.get(), "mnuFileExit")->trigger();
        ASSERT_EQ(program.boxes.size(), 1);
        EXPECT_EQ(program.boxes[0].title, kCaption);
        EXPECT_EQ(program.boxes[0].text, QStringLiteral("The text in has changed.\nDo you want to save the changes?"));
        EXPECT_EQ(program.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(editor->isVisible(), c.open);
        EXPECT_EQ(outletNote(), c.stored);
    }
}

// A refused or failed save keeps the window and its text, so nothing typed is lost.
TEST_P(NotesEditor, YesWithATextThatCannotBeStoredKeepsTheWindowOpen) {
    const QString tooLong = times(QStringLiteral("z"), 65001);
    // The too long text goes first because deleting the outlet cannot be undone for a later pass.
    for (bool outletGone : {false, true}) {
        open(NoteKey{1, estSN, {}, {}}, QString());
        editor->show();
        type(outletGone ? QStringLiteral("short") : tooLong);
        if (outletGone)
            exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {estSN});
        program.clear();
        // A gone outlet's note is asked about, and cannot be written over: the answer
        // Yes is not among its buttons and keeps the window.
        program.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok};
        editor->close();
        if (outletGone) {
            // The first box is the question whether to save the changes, the second the reason why
            // the save did not go through.
            EXPECT_EQ(program.texts().size(), 2);
            EXPECT_TRUE(program.texts().value(1).contains(QStringLiteral("deleted since it was read")));
        } else {
            EXPECT_EQ(program.texts().value(1), kTooLong);
        }
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(box()->toPlainText(), outletGone ? QStringLiteral("short") : tooLong);
        EXPECT_TRUE(editor->IsFormDirty());
    }
}

TEST_P(NotesEditor, MenusInTheirOrderWithTheirShortcuts) {
    QStringList items;
    // Direct children only, so the list holds the menus of the bar itself and not any nested in
    // them.
    for (QMenu* menu : child<QMenuBar>(editor.get(), "mnuBar")->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        items << menu->title();
        // An entry is indented by two spaces and followed by a space and its shortcut, so an item
        // without a shortcut ends in a blank in the expected list.
        for (QAction* a : menu->actions())
            items << (a->isSeparator()
                          ? QStringLiteral("-")
                          : QStringLiteral("  ") + a->text() + QLatin1Char(' ') + a->shortcut().toString());
    }
    const QStringList expected = {
        "&File",
        "  Open ",
        "-",
        "  &Save to Database ",
        "-",
        "  Save as ",
        "-",
        "  E&xit ",
        "&Edit",
        "  Cu&t Ctrl+X",
        "  &Copy Ctrl+C",
        "  &Paste Ctrl+V",
        "  De&lete Del",
        "-",
        "  Select &All Ctrl+A",
        "Add",
        "  Time/&Date ",
        "  User ID ",
        "  Computer Name ",
    };
    EXPECT_EQ(items, expected);
    EXPECT_EQ(editor->size(), QSize(498, 423));
}

// The tests above are written with TEST_P, which gtest runs only for a suite instantiated with its
// parameters.
VAD_BOTH_KINDS(NotesEditor);
