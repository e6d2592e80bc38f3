/*
 * Checks that the notes launcher picks the right note for the window in front, opens the editor on
 * it and tells that window when the editor has closed. A test shows a NoteWindow holding a
 * prepared target, then launch() runs the editor, records what it showed, plays the user's part
 * and closes it. The window's asked and closed lists tell how far a launch got: not asked, asked
 * and refused, or opened and closed again. What was stored is read back through the fixture's
 * queries.
 */
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/ui/shared/notes_fixture.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/shared/notes_launcher.h"

#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A window of the main area that offers a note as the real window of its name does.
class NoteWindow
    : public ChildWindow
    , public NoteSource {
public:
    NoteWindow(EngineContext& context, const QString& name, NoteTarget offered)
        : ChildWindow(context, name), target(std::move(offered)) {}
    NoteTarget noteTarget(int kind) const override {
        asked << kind;
        return target;
    }
    void noteEditorClosed(int kind) override {
        // Recorded before the callback runs; the callback lets a test look at the database at the
        // very moment the window is told to refresh.
        closed << kind;
        if (onClosed)
            onClosed();
    }

    NoteTarget target;
    std::function<void()> onClosed;
    // Mutable because noteTarget is const and still has to note each call.
    mutable QList<int> asked;
    QList<int> closed;
};

// What the editor showed when it opened.
struct Opened {
    QString caption;
    QString text;
    // Starts as true, so a false seen in a test was read from the editor.
    bool dirty = true;
    NoteKey key;
};

}  // namespace

class NotesLaunch : public NotesTest {
protected:
    // Call this before launch(), which works on the window the frame has in front.
    NoteWindow* show(const QString& name, const NoteTarget& target) {
        auto* window = new NoteWindow(ctx, name, target);
        frame.showChild(window, MainFrame::Show::Normal);
        return window;
    }
    // Launches for the window in front; the editor, when it opens, is looked at, given
    // what the user does and closed.
    QList<Opened> launch(int kind, const std::function<void(NotesEditorDialog*)>& user = {}) {
        // Stays empty when no editor opens, which is how the tests recognise a refused launch.
        QList<Opened> opened;
        // The watch must exist before the launcher is called, because the editor is dealt with
        // while that call is still running.
        ModalWatch<NotesEditorDialog> watch([&](NotesEditorDialog* editor) {
            // Taken before the user's part, so it holds what was loaded and not what was typed:
            // the product test finds "Sold by weight" here although "Sold loose" is saved a moment
            // later.
            opened << Opened{editor->windowTitle(), editor->text(), editor->IsFormDirty(), editor->key()};
            if (user)
                user(editor);
            // Closing with unsaved text brings up a question, so a test that leaves such text must
            // set the answer beforehand.
            editor->reject();
        });
        NotesLauncher::OpenNotesEditor(ctx, frame, kind);
        return opened;
    }
    NoteTarget outlet() const {
        // The ID gets one blank before and two after it. The caption is expected to hold estID
        // without them, so this also tests that the launch trims.
        return {QString::number(estSN), QStringLiteral(" ") + estID + QStringLiteral("  "), {}, {}};
    }

    // File, Save to Database, with the mouse.
    static void saveToDatabase(NotesEditorDialog* editor) {
        auto* bar = child<QMenuBar>(editor, "mnuBar");
        auto* file = child<QMenu>(editor, "mnuFile");
        // The menu is opened by a click on its title, whose place actionGeometry gives in the
        // bar's own coordinates; the item is chosen from the open menu.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ChooseMenuItem(file, "mnuFileSave");
    }

    RecordingFrame frame;
};

TEST_P(NotesLaunch, OpensTheOutletNoteFromTheOutletAndSearchWindowsAndRefreshesThem) {
    setOutletNote(QStringLiteral("Closed on Mondays"));
    // All of these windows offer the outlet's note, kind 1. Each pass makes a new window with its
    // own lists, so closed holds a single 1 however many passes came before.
    for (const QString& name : {QStringLiteral("frmEstNew"), QStringLiteral("frmEstEdit"), QStringLiteral("frmEstSel"),
                                QStringLiteral("frmDiveIndicator"), QStringLiteral("frmDataChecker")}) {
        SCOPED_TRACE(name.toStdString());
        NoteWindow* window = show(name, outlet());
        const QList<Opened> opened = launch(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].caption, QStringLiteral("Editing Notes for Outlet: ") + estID);
        EXPECT_EQ(opened[0].text, QStringLiteral("Closed on Mondays"));
        EXPECT_FALSE(opened[0].dirty);
        EXPECT_EQ(opened[0].key.tblCode, 1);
        // The target carries the outlet number as text, and the key has to give it back as a
        // number.
        EXPECT_EQ(opened[0].key.intEstSN, estSN);
        EXPECT_EQ(window->closed, QList<int>{1});
    }
    EXPECT_TRUE(program.boxes.isEmpty());
}

// A row added in its window and not saved yet has no note: the launch says so in those
// words and opens no editor, whose save could store nothing under the row.
TEST_P(NotesLaunch, ARowNotSavedYetIsToldSoAndOpensNoEditor) {
    const struct {
        QString window;
        int kind;
        QString told;
    } cases[] = {
        {QStringLiteral("frmProd"), 2,
         QStringLiteral("This product or variety is not saved yet, so it has no note. Save it first, then add its "
                        "note.")},
        {QStringLiteral("frmEditPrice"), 3,
         QStringLiteral("This price is not saved yet, so it has no note. Save the price series first, then add its "
                        "note.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        // Drops the message of the case before, so that texts() can be compared with exactly one.
        program.clear();
        NoteTarget target = outlet();
        // Outlet, code and date are all filled in, so notSaved is the only thing that can stop
        // this launch.
        target.code = QStringLiteral("11.01.11.1_02c");
        target.date = QDate(2002, 9, 1);
        target.notSaved = true;
        NoteWindow* window = show(c.window, target);
        EXPECT_TRUE(launch(c.kind).isEmpty());
        EXPECT_EQ(program.texts(), QStringList{c.told});
        EXPECT_TRUE(window->closed.isEmpty());
    }
}

TEST_P(NotesLaunch, WhatTheUserSavesIsStoredBeforeTheWindowIsRefreshed) {
    NoteWindow* window = show(QStringLiteral("frmEstNew"), outlet());
    QString storedWhenClosed;
    // Reads the database while the window is being told. A read after launch() would find the text
    // even if the window had been told too early, and would prove nothing about the order.
    window->onClosed = [&] { storedWhenClosed = outletNote(); };
    launch(1, [&](NotesEditorDialog* editor) {
        child<QPlainTextEdit>(editor, "Text1")->setPlainText(QStringLiteral("New owner since June"));
        editor->mnuFileSave_Click();
    });
    EXPECT_EQ(storedWhenClosed, QStringLiteral("New owner since June"));
    EXPECT_EQ(window->closed, QList<int>{1});
}

TEST_P(NotesLaunch, ANoteNeverWrittenOpensEmptyAndUnchanged) {
    // Loading a note without text must leave the form unchanged, whichever of the two values was
    // written.
    for (const QVariant& stored : {QVariant(), QVariant(QString())}) {
        setOutletNote(stored);
        show(QStringLiteral("frmEstEdit"), outlet());
        const QList<Opened> opened = launch(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].text, QString());
        EXPECT_FALSE(opened[0].dirty);
    }
}

TEST_P(NotesLaunch, AnOutletNotSavedYetOrARowWithoutOutletOpensNothing) {
    // None of these texts gives an outlet number: nothing at all, blanks, zero and a word.
    for (const QString& sn : {QString(), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("abc")}) {
        for (const QString& name : {QStringLiteral("frmEstNew"), QStringLiteral("frmStats")}) {
            NoteWindow* window = show(name, {sn, estID, {}, {}});
            EXPECT_TRUE(launch(1).isEmpty());
            // The window is asked and its answer then refused, unlike in the next test, where the
            // launch stops before asking.
            EXPECT_EQ(window->asked, QList<int>{1});
            EXPECT_TRUE(window->closed.isEmpty());
        }
    }
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(NotesLaunch, OnlyTheWindowsOfItsTableAndTheirKindsAreAsked) {
    struct Case {
        const char* window;
        int kind;
    };
    // The target is complete, so only the pair of window name and kind can stop the launch.
    // frmEstNew is refused for 0, 2, 3 and 4 and so answers to kind 1 alone, while frmestnew shows
    // that the case of the name counts.
    for (const Case& c : {Case{"frmPrice", 1}, Case{"frmEstNew", 2}, Case{"frmEstNew", 3}, Case{"frmProd", 1},
                          Case{"frmEstNew", 0}, Case{"frmEstNew", 4}, Case{"frmestnew", 1}}) {
        NoteWindow* window =
            show(QString::fromLatin1(c.window), {QString::number(estSN), estID, productCode, priceDate});
        EXPECT_TRUE(launch(c.kind).isEmpty()) << c.window << " " << c.kind;
        EXPECT_TRUE(window->asked.isEmpty());
    }
    // With no window in front there is nothing to ask, and the launch ends without a message.
    frame.active = nullptr;
    EXPECT_TRUE(launch(1).isEmpty());
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(NotesLaunch, OpensAProductNoteAndLetsTheProductWindowRedrawItsRows) {
    exec(QStringLiteral("UPDATE tblProd SET ProdNote = ? WHERE EstSN = ? AND [Code] = ?"),
         {QStringLiteral("Sold by weight"), estSN, productCode});
    NoteWindow* window = show(QStringLiteral("frmProd"), {QString::number(estSN), estID, productCode, {}});
    const QList<Opened> opened = launch(2, [](NotesEditorDialog* editor) {
        child<QPlainTextEdit>(editor, "Text1")->setPlainText(QStringLiteral("Sold loose"));
        editor->mnuFileSave_Click();
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].caption,
              QStringLiteral("Editing Notes for Product: ") + productCode + QStringLiteral(" for Outlet ") + estID);
    EXPECT_EQ(opened[0].text, QStringLiteral("Sold by weight"));
    EXPECT_EQ(opened[0].key.ProdCode, productCode);
    EXPECT_EQ(productNote(productCode), QStringLiteral("Sold loose"));
    EXPECT_EQ(window->closed, QList<int>{2});

    // The same window is still in front and its outlet is still valid; without a code there is no
    // product to look up, so no editor opens.
    window->target.code.clear();
    EXPECT_TRUE(launch(2).isEmpty());
}

TEST_P(NotesLaunch, OpensAPriceNoteUnderItsDate) {
    NoteWindow* window = show(QStringLiteral("frmEditPrice"), {QString::number(estSN), estID, productCode, priceDate});
    const QList<Opened> opened = launch(3, [](NotesEditorDialog* editor) {
        child<QPlainTextEdit>(editor, "Text1")->setPlainText(QStringLiteral("Promotion"));
        editor->mnuFileSave_Click();
    });
    ASSERT_EQ(opened.size(), 1);
    // The caption writes the date in the short form of the current locale, so the expected text is
    // built the same way and holds on a machine with other settings.
    EXPECT_EQ(opened[0].caption, QStringLiteral("Editing Notes for Outlet ID ") + estID +
                                     QStringLiteral(" - Product: ") + productCode + QStringLiteral(" - ") +
                                     QLocale().toString(priceDate, QLocale::ShortFormat));
    EXPECT_EQ(opened[0].key.iDate, priceDate);
    EXPECT_EQ(priceNote(), QStringLiteral("Promotion"));
    EXPECT_EQ(window->closed, QList<int>{3});

    // A price is keyed by outlet, code and date together, so an invalid date refuses the launch
    // although the other two are present.
    window->target.date = QDate();
    EXPECT_TRUE(launch(3).isEmpty());
}

// The editor would open empty, and its first save would replace the stored note.
TEST_P(NotesLaunch, ANoteThatCannotBeReadIsReportedAndNoEditorOpens) {
    setOutletNote(QStringLiteral("must not be lost"));
    // The window and its target are sound; with the table renamed it is the reading of the note
    // that fails.
    exec(QStringLiteral("ALTER TABLE tblProd RENAME TO tblProdGone"));
    NoteWindow* window = show(QStringLiteral("frmProd"), {QString::number(estSN), estID, productCode, {}});
    EXPECT_TRUE(launch(2).isEmpty());
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.boxes[0].text.contains(QStringLiteral("OpenNotesEditor, modUtil")))
        << program.boxes[0].text.toStdString();
    EXPECT_TRUE(window->closed.isEmpty());
}

// Another user saves the note while the editor is open: the editor's Save names it, the
// outlet by its ID as the windows name it, with what it read and what is stored now. Cancel stores nothing and keeps the text, No shows
// the stored note, Yes writes the editor's over it. One kind of note each.
TEST_P(NotesLaunch, ANoteAnotherUserSavedWhileTheEditorWasOpenIsNamedBeforeItIsWrittenOver) {
    const QString read = QStringLiteral("Open daily");
    const QString mine = QStringLiteral("Closed on Sundays");
    const QString theirs = QStringLiteral("Moved to Main Street");
    struct Case {
        int kind;
        QString window;
        QString label;
        // These build both the UPDATE and the SELECT below. The values in key must stand in the
        // order of the question marks in where.
        QString table, column, where;
        QVariantList key;
        QMessageBox::StandardButton answer;
        QString shown;  // afterwards, in the editor
        QString stored;
    };
    const Case cases[] = {
        {1,
         QStringLiteral("frmEstNew"),
         QStringLiteral("Note of outlet %1").arg(estID.trimmed()),
         QStringLiteral("tblEst"),
         QStringLiteral("EstNote"),
         QStringLiteral("EstSN = ?"),
         {estSN},
         QMessageBox::Cancel,
         mine,
         theirs},
        {2,
         QStringLiteral("frmProd"),
         QStringLiteral("Note of %1 of outlet %2").arg(productCode, estID.trimmed()),
         QStringLiteral("tblProd"),
         QStringLiteral("ProdNote"),
         QStringLiteral("EstSN = ? AND [Code] = ?"),
         {estSN, productCode},
         QMessageBox::No,
         theirs,
         theirs},
        {3,
         QStringLiteral("frmEditPrice"),
         QStringLiteral("Note of the price of %1 of outlet %2 on %3")
             .arg(productCode, estID.trimmed(), priceDate.toString(QStringLiteral("d MMM yyyy"))),
         QStringLiteral("tblPrice"),
         QStringLiteral("Value2_Flag"),
         QStringLiteral("EstSN = ? AND [Code] = ? AND [Date] = ?"),
         {estSN, productCode, priceDate},
         QMessageBox::Yes,
         mine,
         mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // For kind 2 this gives "UPDATE tblProd SET ProdNote = ? WHERE EstSN = ? AND [Code] = ?".
        // The note's question mark comes first, so the note is put in front of the key values each
        // time the statement runs.
        const QString set = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(c.table, c.column, c.where);
        // Gives every case the same starting text, which the editor reads when it opens.
        exec(set, QVariantList{read} + c.key);
        // One full target serves all three kinds, since a launch uses only the parts its kind
        // needs.
        show(c.window, {QString::number(estSN), estID, productCode, priceDate});
        QStringList asked;
        QString shown;
        launch(c.kind, [&](NotesEditorDialog* editor) {
            auto* text = child<QPlainTextEdit>(editor, "Text1");
            // The text is replaced through the keyboard, so the editor sees a user's edit and has
            // something to save.
            text->setFocus();
            QTest::keySequence(text, QKeySequence::SelectAll);
            QTest::keyClicks(text, mine);
            // This has to fall between the editor's reading of the note and its save. Earlier, the
            // editor would simply open with the other text; later, the save would find nothing
            // changed.
            execAsAnotherUser(set, QVariantList{theirs} + c.key);
            program.clear();
            program.answers = {c.answer};
            saveToDatabase(editor);
            // Both are taken while the editor is open: closing it can bring up a further box, and
            // the editor itself is not there to be read after launch().
            asked = program.texts();
            shown = editor->text();
            program.answers = {QMessageBox::No};  // closing: the text kept after Cancel is dropped
        });
        ASSERT_FALSE(asked.isEmpty());
        // For the outlet the line reads: - Note of outlet, its ID, then: note: "Open daily" when
        // read, "Moved to Main Street" now.
        const QString named = QStringLiteral("- %1: note: \"%2\" when read, \"%3\" now").arg(c.label, read, theirs);
        EXPECT_TRUE(asked[0].contains(named)) << asked[0].toStdString() << "\nwithout: " << named.toStdString();
        EXPECT_EQ(asked.size(), 1) << asked.join('|').toStdString();
        EXPECT_EQ(shown, c.shown);
        // Asks the database directly, as the editor's text alone cannot tell Cancel from Yes: both
        // leave the user's own words on the screen.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(c.column, c.table, c.where), c.key).toString(),
            c.stored);
    }
}

// TEST_P only defines the tests; this line supplies the parameters they run with.
VAD_BOTH_KINDS(NotesLaunch);
