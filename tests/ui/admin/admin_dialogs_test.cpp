/*
 * Drives the archive window and the table update window with clicks and keys, then checks both
 * what they show and what the database files hold. Each test works in a temporary folder with its
 * own copy of a database, opens a window through its static show function and finds the controls
 * by name. Answers to file dialogs and message boxes are put into the guard before the click that
 * brings them up, and the guard also records what was shown. Files are compared before and after,
 * so that a change to a database that was not chosen is noticed.
 */
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_context.h"
#include "platform/db/connection_string.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/ui/admin/admin_test_support.h"
#include "ui/admin/database_archive_dialog.h"
#include "ui/admin/table_update_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The two administration windows as the user works them: their "..." buttons choose a
// database file, their boxes and lists the work, OK does it and Cancel closes.
class AdminDialogsTest : public ::testing::Test {
protected:
    // The folder keeps its closing slash because the tests add file names straight to it, and the
    // archive window is given it in this form.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        working = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), folder + QStringLiteral("RIV_Avuruva.db3"));
    }
    static QString text(const QWidget* window, const char* box) {
        return child<QLineEdit>(window, QString::fromLatin1(box))->text();
    }
    static bool enabled(const QWidget* window, const char* control) {
        return child<QWidget>(window, QString::fromLatin1(control))->isEnabled();
    }

    QTemporaryDir dir;
    QString folder;
    QString working;
    // Takes the answers for file dialogs and message boxes ahead of time and keeps a record of
    // those shown.
    ProgramStateGuard program;
    EngineContext context;
};

// Goes through the archive window from its first state to the finished copy: names filled in,
// another source chosen, both kinds of data unticked, OK pressed.
TEST_F(AdminDialogsTest, TheArchiveWindowCopiesTheChosenDatabaseWithTheDataLeftTicked) {
    const ArchiveSetup setup{folder,
                             QStringLiteral("RIV_Avuruva.db3"),
                             QStringLiteral("6/2002"),
                             QStringLiteral("8/2002"),
                             {QDate(2002, 8, 1)},
                             {QDate(2002, 6, 1), QDate(2002, 7, 1), QDate(2002, 8, 1)}};
    // QPointer turns null when the window is deleted, so the checks after closing do not touch a
    // dead object.
    QPointer<DatabaseArchiveDialog> window = DatabaseArchiveDialog::showArchive(context, setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text(window, "txtSourceDb"), working);
    // The proposed name is the source's with "_new" before the extension.
    EXPECT_EQ(text(window, "txtDestinationDB"), folder + QStringLiteral("RIV_Avuruva_new.db3"));

    // "..." chooses another database; the new one's name follows it.
    const QString other = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), folder + QStringLiteral("other.db3"));
    // Set before the click, because the file dialog is answered while the click is being handled.
    program.fileAnswers = {{other}};
    clickButton(window, QStringLiteral("imgOpenDB"));
    ASSERT_EQ(program.fileDialogs.size(), 1);
    EXPECT_EQ(program.fileDialogs[0].filters, QStringList{QStringLiteral("SQLite format (*.db3)")});
    EXPECT_EQ(program.fileDialogs[0].start, dir.path());
    EXPECT_EQ(text(window, "txtSourceDb"), other);
    const QString copy = folder + QStringLiteral("other_new.db3");
    // The destination follows the new source: other.db3 gives other_new.db3.
    EXPECT_EQ(text(window, "txtDestinationDB"), copy);

    // The two boxes take their months' lists off, and put them back.
    for (const auto& [box, lists] : {std::pair{"chkPriceData", QList<const char*>{"cmbBase", "cmbCurr"}},
                                     std::pair{"chkIndexData", QList<const char*>{"cmbIndex", "cmbNo"}}}) {
        // Each box starts ticked. The first click turns its lists off, the second turns them on,
        // and the third leaves the box unticked for the OK below.
        clickButton(window, QString::fromLatin1(box));
        for (const char* list : lists)
            EXPECT_FALSE(enabled(window, list)) << box;
        clickButton(window, QString::fromLatin1(box));
        for (const char* list : lists)
            EXPECT_TRUE(enabled(window, list)) << box;
        clickButton(window, QString::fromLatin1(box));
    }

    // OK: the copy keeps neither prices nor compilations, the chosen database stays as it
    // was, the copy does not become the default, and the window closes.
    const int prices = rowsIn(other, QStringLiteral("tblPrice"));
    // Without prices in the source, an empty price table in the copy would prove nothing.
    ASSERT_GT(prices, 0);
    // Answers the question whether the copy becomes the default database.
    program.answers = {QMessageBox::No};
    clickButton(window, QStringLiteral("cmdOK"));
    // Lets events still queued after the click run before the results are looked at.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(copy)) << program.texts().join('|').toStdString();
    EXPECT_EQ(rowsIn(copy, QStringLiteral("tblPrice")), 0);
    EXPECT_EQ(rowsIn(copy, QStringLiteral("tblReport")), 0);
    // A table that neither box governs comes over with the same number of rows.
    EXPECT_EQ(rowsIn(copy, QStringLiteral("tblEst")), rowsIn(other, QStringLiteral("tblEst")));
    EXPECT_EQ(rowsIn(other, QStringLiteral("tblPrice")), prices);
    EXPECT_TRUE(program.saw(QStringLiteral("VAD Database is archived successfully.")));
    // A closed window may be deleted already or only hidden; either will do.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

// Another database chosen as the source, and the open one typed as the new database in
// another form of its name: OK refuses it before any question, and the window stays.
TEST_F(AdminDialogsTest, TheArchiveWindowRefusesTheOpenDatabaseAsTheNewOne) {
    // Makes the folder's first copy the database the program has open, which is what the refusal
    // depends on.
    context.connString = FileConnectionString(working);
    const ArchiveSetup setup{
        folder, QStringLiteral("RIV_Avuruva.db3"), {}, {}, {QDate(2002, 8, 1)}, {QDate(2002, 8, 1)}};
    QPointer<DatabaseArchiveDialog> window = DatabaseArchiveDialog::showArchive(context, setup);
    ASSERT_NE(window, nullptr);
    const QString other = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), folder + QStringLiteral("other.db3"));
    program.fileAnswers = {{other}};
    clickButton(window, QStringLiteral("imgOpenDB"));
    // The source is now a different file, so a refusal cannot come from source and destination
    // being the same.
    ASSERT_EQ(text(window, "txtSourceDb"), other);

    auto* destination = child<QLineEdit>(window, QStringLiteral("txtDestinationDB"));
    // Click, Ctrl+A and typing replace the proposed name through the same events a user causes.
    QTest::mouseClick(destination, Qt::LeftButton, {}, destination->rect().center());
    QTest::keyClick(destination, Qt::Key_A, Qt::ControlModifier);
    // The "./" makes the text differ from the open database's path while it still names the same
    // file.
    QTest::keyClicks(destination, folder + QStringLiteral("./RIV_Avuruva.db3"));
    ASSERT_EQ(text(window, "txtDestinationDB"), folder + QStringLiteral("./RIV_Avuruva.db3"));

    const QByteArray bytes = fileBytes(working);
    // Answers lie ready for an overwrite question and a default question, so if either were asked
    // the run would go on and the extra text would show in the check below.
    program.answers = {QMessageBox::Yes, QMessageBox::No};
    clickButton(window, QStringLiteral("cmdOK"));
    QCoreApplication::processEvents();
    EXPECT_EQ(program.texts(),
              QStringList{QStringLiteral("Destination DB name can't be the working database in use!")});
    // The bytes show that nothing was written; the row count below also shows that the prices are
    // still there.
    EXPECT_EQ(fileBytes(working), bytes);
    EXPECT_EQ(rowsIn(working, QStringLiteral("tblPrice")), rowsIn(other, QStringLiteral("tblPrice")));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    window->close();
}

// Cancel straight after opening: no copy under the proposed name and no message box at all.
TEST_F(AdminDialogsTest, TheArchiveWindowsCancelClosesItAndCopiesNothing) {
    const ArchiveSetup setup{
        folder, QStringLiteral("RIV_Avuruva.db3"), {}, {}, {QDate(2002, 8, 1)}, {QDate(2002, 8, 1)}};
    QPointer<DatabaseArchiveDialog> window = DatabaseArchiveDialog::showArchive(context, setup);
    ASSERT_NE(window, nullptr);
    clickButton(window, QStringLiteral("cmdCancel"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("RIV_Avuruva_new.db3")));
    EXPECT_TRUE(program.boxes.isEmpty());
}

// Replaces one table in a database other than the one first shown, and checks that the first one
// is left alone.
TEST_F(AdminDialogsTest, TheTableUpdateWindowReplacesTheChosenTableOfTheChosenDatabase) {
    const QString source = copyOfDataFile(QStringLiteral("system_cpi.db3"), folder + QStringLiteral("system_cpi.db3"));
    // Cuts the source's table down to the rows with ID up to 10, so that its content can be told
    // from that of the databases it replaces.
    SqliteFile(source).exec(QStringLiteral("DELETE FROM tblICPSPD WHERE ID > 10"));
    const QString other = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), folder + QStringLiteral("other.db3"));
    // Taken before the window opens, for the comparison at the end.
    const QStringList workingClassification = tableDump(working, QStringLiteral("tblICPSPD"));

    QPointer<TableUpdateDialog> window = TableUpdateDialog::showUpdate(dir.path(), working, context.hostOrSilent());
    ASSERT_NE(window, nullptr);
    // The window finds system_cpi.db3 in the folder by itself; only the folder is passed to it.
    EXPECT_EQ(text(window, "txtSourceDb"), source);
    EXPECT_EQ(text(window, "txtDesDB"), working);
    EXPECT_EQ(child<QComboBox>(window, QStringLiteral("cmbTable"))->currentText(), QStringLiteral("tblICPSPD"));

    // The destination's "...": a cancelled choice leaves the box, a chosen file fills it.
    clickButton(window, QStringLiteral("Image1"));
    // No file answer was given for this click, which stands for a cancelled dialog.
    EXPECT_EQ(text(window, "txtDesDB"), working);
    program.fileAnswers = {{other}};
    clickButton(window, QStringLiteral("Image1"));
    EXPECT_EQ(text(window, "txtDesDB"), other);
    // The source's "...": the compilation system's own file is refused.
    program.fileAnswers = {{folder + QStringLiteral("system_ppi.db3")}};
    clickButton(window, QStringLiteral("imgOpenDB"));
    // A refused file leaves the earlier source in the box.
    EXPECT_EQ(text(window, "txtSourceDb"), source);
    EXPECT_TRUE(program.saw(QStringLiteral("'system_ppi.db3' is used by the VAD compilation system")));

    // OK, and Yes to the question: the chosen database's table is the source's.
    program.clear();
    clickButton(window, QStringLiteral("cmdOK"));
    EXPECT_TRUE(program.saw(QStringLiteral("Are you sure you want to replace tblICPSPD table in ")));
    EXPECT_EQ(tableDump(other, QStringLiteral("tblICPSPD")), tableDump(source, QStringLiteral("tblICPSPD")));
    // Ten rows can only come from the shortened source, so the old rows were removed and not added
    // to.
    EXPECT_EQ(rowsIn(other, QStringLiteral("tblICPSPD")), 10);
    // The database first shown was replaced in the box before OK, so its table must be as it was.
    EXPECT_EQ(tableDump(working, QStringLiteral("tblICPSPD")), workingClassification);

    // The window is still there after the update, and Cancel closes it.
    clickButton(window, QStringLiteral("cmdCancel"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

}  // namespace
