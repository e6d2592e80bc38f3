/*
 * Clicks the cmdNotes button of an outlet window and follows the note down to the database. SetUp
 * ties the OpenNotesEditor command to the real NotesLauncher, a ModalWatch works the dialog while
 * it is open, and storedNote reads the result back with SQL. One test has a stored outlet with an
 * edit pending, the other an outlet not saved yet.
 */
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_window.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/shared/notes_launcher.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The outlet window's "Notes" button through the real launcher and editor.
class OutletNotesTest : public OutletScreen {
protected:
    void SetUp() override {
        OutletScreen::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // asked about here again.
        if (IsSkipped() || HasFatalFailure())
            return;
        Commands::provide(CommandId::OpenNotesEditor,
                          [this](NoteKind kind) { NotesLauncher::OpenNotesEditor(ctx, *frame, int(kind)); });
    }
    QString storedNote(int estSN) {
        const QVariant note = scalar(QStringLiteral("SELECT EstNote FROM tblEst WHERE EstSN = ?"), {estSN});
        // NULL gets a marker text, so a failed comparison tells it from an empty note.
        return note.isNull() ? QStringLiteral("<null>") : note.toString();
    }
};

TEST_P(OutletNotesTest, TheNotesButtonWritesTheNoteOfTheStoredOutletAndReloadsTheWindowAfterAsking) {
    OutletWindow::LoadEst(ctx, *frame, 5);
    auto* w = qobject_cast<OutletWindow*>(frame->activeChild());
    ASSERT_TRUE(w);
    type(box(w, "txtEstName"), QStringLiteral("Edited meanwhile"));

    QStringList captions;
    ModalWatch<NotesEditorDialog> watch([&](NotesEditorDialog* editor) {
        captions << editor->windowTitle();
        child<QPlainTextEdit>(editor, "Text1")->setPlainText(QStringLiteral("Opens at 7, ask for Mrs Lind"));
        editor->mnuFileSave_Click();
        editor->reject();
    });
    // Set before the click, because the question comes while the click is handled. No drops the
    // typed name.
    program.answers = {QMessageBox::No};
    QTest::mouseClick(button(w, "cmdNotes"), Qt::LeftButton);

    EXPECT_EQ(captions, QStringList{QStringLiteral("Editing Notes for Outlet: O-0005")});
    EXPECT_EQ(storedNote(5), QStringLiteral("Opens at 7, ask for Mrs Lind"));
    // The window shows the outlet as stored again once the editor has closed, the edit
    // let go at the close question.
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Northway Service Station"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("The Outlet data - ")));
}

TEST_P(OutletNotesTest, AnOutletNotSavedYetOpensNoEditor) {
    OutletWindow* w = openNew();
    ASSERT_TRUE(w);
    type(box(w, "txtEstName"), QStringLiteral("Not saved yet"));
    ModalWatch<NotesEditorDialog> watch;
    QTest::mouseClick(button(w, "cmdNotes"), Qt::LeftButton);
    // An editor opened late, from the event loop, gets 60 ms to appear before the zero is checked.
    QTest::qWait(60);
    EXPECT_EQ(watch.seen, 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Not saved yet"));
}

VAD_BOTH_KINDS(OutletNotesTest);
