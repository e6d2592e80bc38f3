/*
 * Runs the outlet window's commands through its buttons, menu items, keys and direct calls, then
 * checks the database rows, the message boxes, the focus and the window's slot. A test gets its
 * window from openNew or loaded, sets the answers for the coming boxes in program, and only then
 * runs the command, because the boxes are answered while it runs. Calling program.clear() between
 * two steps keeps the texts of the first out of the checks of the second. Commands that would open
 * other windows are recorded into ran, so they have to be registered before the command under test
 * is triggered.
 */
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/temp_files.h"
#include "tests/support/screen/command_log.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_window.h"
#include "ui/shared/routed_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

namespace {

// %1 is the window's number, 1 for a new window in slot 1. Whole texts are compared, so the space
// before the line break counts.
const QString kCloseQuestion =
    QStringLiteral("The Outlet data - %1 has been changed. \nDo you want to save before exit?");
// These three messages stand in the order in which a save checks its fields; a save reports the
// first missing field and stops there.
const QString kIdMessage = QStringLiteral("Outlet ID is required field, Please provide Outlet ID information");
const QString kNameMessage = QStringLiteral("Outlet name is required field, Please provide outlet name information");
const QString kAreaMessage = QStringLiteral("Area code is required field, Please specify area information");

// The field that has the focus in the window: a list's line edit counts as the list.
QString focusedField(const QWidget* window) {
    // focusWidget() answers for this window's own children, so the result does not depend on which
    // window is active on the screen.
    const QWidget* focused = window->focusWidget();
    if (!focused)
        return {};
    // An editable list can hand the focus to its inner line edit. Without this step the result
    // would be the name of that inner box and not, say, cmbArea.
    if (qobject_cast<const QComboBox*>(focused->parentWidget()))
        return focused->parentWidget()->objectName();
    return focused->objectName();
}

// Another kind of window in the main area, counting the refreshes it is sent.
class OtherWindow
    : public QWidget
    , public RoutedWindow {
public:
    // The object name is all that tells two of these windows apart, and the close test relies on
    // it: frmEstEdit is refreshed after a close, frmProd is not.
    explicit OtherWindow(const char* name) { setObjectName(QString::fromLatin1(name)); }
    void routedRefresh() override { ++refreshes; }
    int refreshes = 0;
};

}  // namespace

// Adds two helpers to the outlet screen: one brings a stored outlet into a window, the other
// replaces a command of another window with an entry in ran.
class OutletCommandsTest : public OutletScreen {
protected:
    // The load's result is read from the frame as its active child. If an untouched outlet window
    // is already in front, the outlet goes into that one, so the pointer returned may be one the
    // test already holds. It is null when the active child is no outlet window.
    OutletWindow* loaded(int estSN) {
        OutletWindow::LoadEst(ctx, *frame, estSN);
        return qobject_cast<OutletWindow*>(frame->activeChild());
    }
    // Commands of other windows, recorded instead of run.
    QStringList ran;
    // A template because each command ID carries its own request type.
    template <class Request>
    void record(const Commands::Id<Request>& id) {
        // Each run adds one entry made of the command's name, a colon and its arguments joined by
        // bars, such as "modZORVMain.LoadPrice: 5||".
        logCommand(id, ran);
    }
};

// Three closes: an untouched window goes without a question, Cancel keeps window, text and slot,
// and No closes without them.
TEST_P(OutletCommandsTest, TheCloseQuestionComesOnlyAfterAnEditAndCancelKeepsTheEdits) {
    OutletWindow* clean = openNew();
    EXPECT_TRUE(closeByUser(clean));
    EXPECT_TRUE(boxes.isEmpty());

    OutletWindow* w = openNew();
    type(box(w, "txtEstName"), QStringLiteral("Typed"));
    program.answer = QMessageBox::Cancel;
    EXPECT_FALSE(closeByUser(w));
    EXPECT_EQ(program.texts(), QStringList{kCloseQuestion.arg(1)});
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Typed"));
    // Slot 1 still taken means that the window is still open; after a close the number reads 0.
    EXPECT_EQ(w->slotNumber(), 1);

    program.clear();
    program.answer = QMessageBox::No;
    EXPECT_TRUE(closeByUser(w));
    EXPECT_EQ(program.texts(), QStringList{kCloseQuestion.arg(1)});
    // The window is read after its close here, so the object has to outlive the close itself.
    EXPECT_EQ(w->slotNumber(), 0);
}

// Yes in the close question is only a wish to save: if the save refuses, the close must be called
// off too, or the edits would be lost.
TEST_P(OutletCommandsTest, YesWithARefusedSaveKeepsTheWindowOpenWithItsEdits) {
    const int outlets = count(QStringLiteral("tblEst"));
    OutletWindow* w = openNew();
    type(box(w, "txtEstID"), QStringLiteral("Y-1"));
    type(box(w, "txtAddress1"), QStringLiteral("No name yet"));
    program.answer = QMessageBox::Yes;
    EXPECT_FALSE(closeByUser(w));
    // The order matters: first the close question, then the refusal of the save it started. The ID
    // is filled, so the name is the first field found missing.
    EXPECT_EQ(program.texts(), (QStringList{kCloseQuestion.arg(1), kNameMessage}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->slotNumber(), 1);
    EXPECT_EQ(box(w, "txtAddress1")->text(), QStringLiteral("No name yet"));
    EXPECT_EQ(count(QStringLiteral("tblEst")), outlets);

    // With the name given, Yes stores the outlet and closes.
    type(box(w, "txtEstName"), QStringLiteral("Named now"));
    program.clear();
    // The same window is closed a second time, which also shows that the refused attempt left it
    // in working order.
    EXPECT_TRUE(closeByUser(w));
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstID = 'Y-1'")), 1);
}

// An outlet deleted meanwhile cannot be written over: the question names it without a
// Yes, and the window stays with its edits.
TEST_P(OutletCommandsTest, YesToSavingAnOutletDeletedMeanwhileKeepsTheWindow) {
    OutletWindow* w = loaded(1);
    type(box(w, "txtEstName"), QStringLiteral("Edited"));
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = 1"));  // gone meanwhile
    program.answer = QMessageBox::Yes;
    EXPECT_FALSE(closeByUser(w));
    // An ASSERT, because the next lines index the second box. The first is the close question, the
    // second comes from the save.
    ASSERT_EQ(program.boxes.size(), 2) << program.texts().join('|').toStdString();
    EXPECT_TRUE(program.boxes[1].text.contains(QStringLiteral(": deleted since it was read")));
    EXPECT_FALSE(program.boxes[1].buttons.testFlag(QMessageBox::Yes));
    // The save must not bring the deleted row back by inserting it again.
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 1")), 0);
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Edited"));
    EXPECT_EQ(w->slotNumber(), 1);
}

// Two questions come one after the other: the button's own, without a number, and then that of the
// close, with one. The No to the first saves nothing, so the edits are still pending when the
// window closes.
TEST_P(OutletCommandsTest, CancelAsksAndThenTheCloseQuestionAsksAgain) {
    OutletWindow* w = loaded(1);
    type(box(w, "txtEstName"), QStringLiteral("Edited"));
    // One answer for each question, used in this order.
    program.answers = {QMessageBox::No, QMessageBox::No};
    QTest::mouseClick(button(w, "cmdCancel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(program.texts(),
              (QStringList{QStringLiteral("The Outlet data has been changed. \nDo you want to save before exit?"),
                           kCloseQuestion.arg(1)}));
    EXPECT_EQ(w->slotNumber(), 0);
    // Neither No may have written the typed name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = 1")).toString(),
              QStringLiteral("Central Supermarket"));

    // Without edits (Save off) Cancel closes at once.
    program.clear();
    OutletWindow* clean = loaded(2);
    ASSERT_NE(clean, nullptr);
    clickButton(clean, "cmdCancel");
    EXPECT_EQ(clean->slotNumber(), 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(OutletCommandsTest, RequiredFieldsAreNamedInTheirOrderWithTheFocus) {
    OutletWindow* w = openNew();
    // Each row gets as far as the next check. The first lacks all three values and still gives a
    // single message, that of the ID; blanks alone, as in "   " or " ", count as missing.
    const struct {
        const char* id;
        const char* name;
        const char* area;
        QString message;
        const char* focus;
    } table[] = {
        {"   ", "", "", kIdMessage, "txtEstID"},
        {"R-1", " ", "", kNameMessage, "txtEstName"},
        {"R-1", "Shop", "", kAreaMessage, "cmbArea"},
        {"R-1", "Shop", "  ", kAreaMessage, "cmbArea"},
    };
    // One window serves all the rows, since a refused save leaves it open with its fields.
    for (const auto& row : table) {
        program.clear();
        box(w, "txtEstID")->setText(QString::fromLatin1(row.id));
        box(w, "txtEstName")->setText(QString::fromLatin1(row.name));
        // The area is set as free text, because an empty or blank value is no entry to pick from
        // the list.
        list(w, "cmbArea")->setEditText(QString::fromLatin1(row.area));
        EXPECT_FALSE(w->cmdSaveEst_Click());
        EXPECT_EQ(program.texts(), QStringList{row.message}) << row.focus;
        EXPECT_EQ(focusedField(w), QString::fromLatin1(row.focus));
    }
    // No serial number in the box means that none of the refused saves stored an outlet.
    EXPECT_TRUE(box(w, "txtEstSN")->text().isEmpty());
}

TEST_P(OutletCommandsTest, EnterChecksTheOutletIdAndWalksThroughTheFields) {
    OutletWindow* w = openNew();
    box(w, "txtEstID")->setFocus();
    // The blanks around it and the small letter must not hide the match: " o-0003 " is still the
    // ID of a stored outlet.
    box(w, "txtEstID")->setText(QStringLiteral(" o-0003 "));  // stored as O-0003
    QTest::keyClick(box(w, "txtEstID"), Qt::Key_Return);
    EXPECT_EQ(program.texts(), QStringList{"This outlet ID is already in use, please choose another ID!"});
    // A taken ID holds the focus, so the person can correct it at once; a free one, as below, lets
    // it go on to the name.
    EXPECT_EQ(focusedField(w), QStringLiteral("txtEstID"));

    program.clear();
    box(w, "txtEstID")->setText(QStringLiteral("O-9999"));
    QTest::keyClick(box(w, "txtEstID"), Qt::Key_Return);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(focusedField(w), QStringLiteral("txtEstName"));

    // The order of the Enter key's walk. Enter in one field has to put the focus on the field
    // after it in this list.
    const char* walk[] = {"txtEstName",  "cmbArea",  "txtSICDesc",  "txtGeographicCode", "cmbStatus",
                          "cmbSample",   "txtfName", "txtlName",    "txtAddress1",       "txtAddress2",
                          "txtAddress3", "txtProv",  "txtDistrict", "txtPhone",          "txtcellPhone",
                          "txtFax",      "txtEmail", "txtZipCode",  "txtCountry"};
    // Starts at 1 because walk[i - 1] is the field that has the focus now; for i = 1 that is
    // txtEstName, reached by the Enter above.
    for (int i = 1; i < int(std::size(walk)); ++i) {
        if (QLatin1String(walk[i - 1]) == QLatin1String("cmbArea")) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // the area list has no Enter action
            EXPECT_EQ(focusedField(w), QStringLiteral("cmbArea"));
            // The focus is moved on by hand, to txtSICDesc at i = 2, or the rest of the walk would
            // start from the wrong field.
            box(w, walk[i])->setFocus();
            continue;
        }
        // Odd steps press Return and even ones the keypad's Enter, so both keys are covered: i = 3
        // uses Return, i = 4 uses Enter.
        QTest::keyClick(w->focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        EXPECT_EQ(focusedField(w), QString::fromLatin1(walk[i])) << walk[i - 1];
    }
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // the country box ends the chain
    EXPECT_EQ(focusedField(w), QStringLiteral("txtCountry"));
    EXPECT_TRUE(boxes.isEmpty());
}

// An outlet that shares its ID with a clone: the window's Delete names it by its name and
// serial number too, and deletes that one only.
TEST_P(OutletCommandsTest, DeleteNamesAnOutletWhoseIdAnotherCarriesInFull) {
    // Copies three columns and leaves EstSN out, so the clone gets a serial number of its own
    // while sharing the ID O-0012.
    exec(QStringLiteral("INSERT INTO tblEst (EstID, EstName, EstStatus) SELECT EstID, EstName, EstStatus FROM tblEst "
                        "WHERE EstSN = 12"));
    // Read before the delete, since the row that holds the name is gone afterwards.
    const QString name = scalar(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = 12")).toString();
    const int before = count(QStringLiteral("tblEst"));
    OutletWindow* w = loaded(12);
    program.answer = QMessageBox::Yes;
    QTest::mouseClick(child<QPushButton>(w, "cmdDelEst"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The Outlet ID O-0012 (" + name +
                                 ", serial number 12) will be deleted from the database! \nDo you want to continue?");
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 12")), 0);
    // One row with the ID remains, the clone: the delete goes by serial number and not by ID.
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstID = 'O-0012'")), 1);
    EXPECT_EQ(count(QStringLiteral("tblEst")), before - 1);
}

TEST_P(OutletCommandsTest, DeleteAsksRemovesTheOutletAndClosesTheWindow) {
    OutletWindow* w = loaded(12);
    // No and Cancel both have to leave the row stored and the window open in its slot.
    for (QMessageBox::StandardButton declined : {QMessageBox::No, QMessageBox::Cancel}) {
        program.answer = declined;
        w->cmdDelEst_Click();
        EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 12")), 1);
        EXPECT_EQ(w->slotNumber(), 1);
    }
    ASSERT_EQ(boxes.size(), 2);
    // The ID belongs to one outlet only here, so the question leaves out the name and serial
    // number that the clone's case adds.
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The Outlet ID O-0012 will be deleted from the database! \nDo you want to continue?"));
    // With No as the default, a stray Enter does not delete.
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);

    // The outlet window behind is refreshed once this one has gone.
    OutletWindow* behind = openNew();
    // Outlet 3 goes into the new window just opened, which is in front; so behind shows a stored
    // outlet that a refresh can read again.
    OutletWindow::LoadEst(ctx, *frame, 3);
    type(box(behind, "txtEstName"), QStringLiteral("Unsaved in the other window"));
    // Puts the window of outlet 12 in front again, which leaves behind as the one to be refreshed
    // when it goes.
    frame->activateChild(w);
    program.clear();
    program.answer = QMessageBox::Yes;
    w->cmdDelEst_Click();
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 12")), 0);
    EXPECT_GT(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 12")), 0);  // only the outlet row
    EXPECT_EQ(w->slotNumber(), 0);
    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(),
              QStringLiteral("Outlet ID: O-0012 has been deleted from the database!"));
    frame->activateChild(behind);
    QCoreApplication::processEvents();
    // The refresh reads outlet 3 from the database, so the stored name has replaced the typed one.
    EXPECT_EQ(box(behind, "txtEstName")->text(), QStringLiteral("Northgate Market, Stall 4"));
}

// A Delete its user stops while it waits for another user's save of the outlet is told
// as the stop, in the stop's own words, not as a failed delete; the outlet stays.
TEST_P(OutletCommandsTest, ADeleteStoppedInItsWaitIsToldAsTheStop) {
    OutletWindow* w = loaded(12);
    beginAnotherUsersSave();
    // The update changes no value, but as part of an open save it holds the row, and that is what
    // the delete has to wait for.
    execAsAnotherUser(QStringLiteral("UPDATE tblEst SET EstName = EstName WHERE EstSN = 12"));
    // Set before the click, because the click does not return until the wait is over.
    screenHost.cancelOnceAWaitShows = true;
    program.answer = QMessageBox::Yes;
    clickWithMouse(child<QPushButton>(w, "cmdDelEst"));
    screenHost.cancelOnceAWaitShows = false;
    // The other save is ended before the count below reads the same table.
    endAnotherUsersSave();
    // The first box is the delete's question, the second the report of the stop.
    ASSERT_EQ(boxes.size(), 2) << program.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(boxes[1].text.contains(QStringLiteral("was not deleted"))) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("stopped"))) << boxes[1].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = 12")), 1);
}

TEST_P(OutletCommandsTest, ProductOpensTheOutletsProductsStoringANewOutletFirst) {
    record(CommandId::LoadProduct);
    OutletWindow* w = openNew();
    w->cmdContinue_Click();  // no outlet ID: nothing
    EXPECT_TRUE(ran.isEmpty());

    type(box(w, "txtEstID"), QStringLiteral("P-1"));
    w->cmdContinue_Click();  // no name: the save refuses, and nothing opens
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(program.texts(), QStringList{kNameMessage});

    // The area need not be typed: the save passes its area check with what a new window already
    // shows.
    type(box(w, "txtEstName"), QStringLiteral("Product shop"));
    w->cmdContinue_Click();
    // The save inside the command fills in the serial number, so it can be read only now. It is
    // also the first argument handed to the product window.
    const QString estSN = box(w, "txtEstSN")->text();
    ASSERT_FALSE(estSN.isEmpty());
    EXPECT_EQ(ran, QStringList{"modZORVMain.LoadProduct: " + estSN + "|Product shop|P-1|"});
}

TEST_P(OutletCommandsTest, TheWindowsMenusRunItsCommandsAndTheOtherWindows) {
    // Registered first, so that the menu items below add to ran and open no real window.
    record(CommandId::LoadProduct);
    record(CommandId::LoadPrice);
    record(CommandId::OutletSearch);
    record(CommandId::CreateExcelInput);
    OutletWindow* w = openNew();
    child<QAction>(w, "mnuProduct")->trigger();  // never saved: nothing
    child<QAction>(w, "mnuPrice")->trigger();
    EXPECT_TRUE(ran.isEmpty());

    OutletWindow* stored = loaded(5);
    // The new window was untouched and in front, so the outlet was loaded into it and no second
    // window opened.
    ASSERT_EQ(stored, w);
    for (const char* item : {"mnuProduct", "mnuPrice", "mnuOpen", "mnuExcelInput"})
        child<QAction>(w, item)->trigger();
    // The entries follow the order of the loop. The product command gets serial number, name and
    // ID, the price command the serial number alone.
    EXPECT_EQ(ran, (QStringList{"modZORVMain.LoadProduct: 5|Northway Service Station|O-0005|",
                                "modZORVMain.LoadPrice: 5||", "frmEstEdit: ", "modZORVMain.CreateExcelInput: "}));

    // Items whose commands this fixture does not provide say so.
    program.clear();
    child<QAction>(w, "mnuExportUpdate")->trigger();
    QTest::mouseClick(button(w, "cmdNotes"), Qt::LeftButton);
    QTest::mouseClick(button(w, "cmdOutletUpload"), Qt::LeftButton);
    // One identical message for each of the three items.
    EXPECT_EQ(program.texts(), QStringList(3, kFeatureNotAvailable));

    // After an edit the Save button is on, while File > Save keeps the state that the
    // loading gave it; Edit > Refresh reloads the outlet.
    type(box(w, "txtEstName"), QStringLiteral("Dropped"));
    EXPECT_TRUE(button(w, "cmdSaveEst")->isEnabled());
    EXPECT_FALSE(child<QAction>(w, "mnuSave")->isEnabled());
    child<QAction>(w, "mnuRefresh")->trigger();
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Northway Service Station"));
    EXPECT_FALSE(w->isChanged());
}

TEST_P(OutletCommandsTest, FilePrintPrintsTheWindowsImageWithoutADialog) {
    // Without a default printer the page goes to a file that can be read back. With one, the test
    // would print on paper, so it stops here.
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    OutletWindow* w = loaded(5);
    ASSERT_NE(w, nullptr);
    // Removes the file of an earlier run, so that the file opened below can only come from this
    // print.
    QFile::remove(OutletWindow::printFile());
    child<QAction>(w, "mnuPrint")->trigger();
    EXPECT_TRUE(boxes.isEmpty());
    QFile page(OutletWindow::printFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray pdf = page.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Image")) << "the page holds the window's image";
    // "/Type /Page" is also the start of "/Type /Pages", the entry of the page tree, so those are
    // taken off again: one page gives 2 - 1 = 1.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1) << "one page";
}

// The print file's name is fixed: a link planted there is removed, not written through.
TEST_P(OutletCommandsTest, FilePrintNeverWritesThroughALinkAtThePrintFilesName) {
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    OutletWindow* w = loaded(5);
    ASSERT_NE(w, nullptr);
    QFile victim(dir.filePath(QStringLiteral("victim.txt")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("the victim's own words");
    victim.close();
    const QString planted = TempFiles::PrintFolder() + QStringLiteral("frmEstNew.pdf");
    // A link cannot be made where a file already exists, so an earlier print file has to go first.
    QFile::remove(planted);
    ASSERT_TRUE(QFile::link(victim.fileName(), planted));

    child<QAction>(w, "mnuPrint")->trigger();
    EXPECT_TRUE(boxes.isEmpty());
    // Opened again under its own name: had the print followed the link, this file would now hold
    // the PDF.
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("the victim's own words"));
    // A plain file has taken the link's place, and the PDF below is read from it.
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
    QFile page(planted);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().startsWith("%PDF"));
}

// Opening the area list is no edit of the outlet: Save stays off, nothing is asked later.
TEST_P(OutletCommandsTest, AddEditAreaOpensTheAreaWindowAndEnablesNewRefreshButNotSave) {
    // With the command recorded, the button's effect on the window can be checked without a real
    // area window.
    record(CommandId::LoadArea);
    OutletWindow* w = openNew();
    QTest::mouseClick(button(w, "cmdAddArea"), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{"modZORVMain.LoadArea: "});
    for (const char* on : {"cmdRefresh", "cmdAdd"})
        EXPECT_TRUE(button(w, on)->isEnabled()) << on;
    EXPECT_FALSE(button(w, "cmdSaveEst")->isEnabled());
    EXPECT_FALSE(w->isChanged());
}

TEST_P(OutletCommandsTest, ADatabaseFailureOfACommandReachesTheErrorReporter) {
    OutletWindow* w = openNew();
    // A missing table makes the next query fail. The window is opened before that, while the table
    // is still there.
    exec(QStringLiteral("DROP TABLE tblArea"));
    clickButton(w, "cmdAdd");
    // The report names the handler and the form, which tells the three failures of this test
    // apart.
    EXPECT_TRUE(program.saw(QStringLiteral("cmdAdd_Click, frmEstNew")));
    program.clear();
    // ID and name are filled so that the save gets past its required fields and reaches the
    // database.
    box(w, "txtEstID")->setText(QStringLiteral("E-1"));
    box(w, "txtEstName")->setText(QStringLiteral("Error shop"));
    exec(QStringLiteral("DROP TABLE tblEst"));
    EXPECT_FALSE(w->cmdSaveEst_Click());
    EXPECT_TRUE(program.saw(QStringLiteral("cmdSaveEst_Click, frmEstNew")));
    // A save that failed must leave the window marked as changed, or a later close would drop the
    // edits without asking.
    EXPECT_TRUE(w->isChanged());
    program.clear();
    // Enter in the ID box looks for the ID among the stored outlets, so it fails on the dropped
    // table as well.
    QTest::keyClick(box(w, "txtEstID"), Qt::Key_Return);
    EXPECT_TRUE(program.saw(QStringLiteral("txtEstID_KeyDown, frmEstNew")));
}

TEST_P(OutletCommandsTest, TheSearchWindowNextInFrontRefreshesOnceAnOutletWindowClosed) {
    auto* search = new OtherWindow("frmEstEdit");
    // Shown before the outlet window opens, so it is the next one in front when that window
    // closes.
    frame->showChild(search, MainFrame::Show::Normal);
    OutletWindow* w = openNew();
    ASSERT_TRUE(closeByUser(w));
    EXPECT_EQ(search->refreshes, 1);

    // Another kind of window is left alone on a close, and refreshed after a delete.
    auto* products = new OtherWindow("frmProd");
    frame->showChild(products, MainFrame::Show::Normal);
    // The product window is now next in front, and a close leaves it alone. The search window
    // further back gets no refresh either: its count is still 1 at the end.
    ASSERT_TRUE(closeByUser(loaded(7)));
    EXPECT_EQ(products->refreshes, 0);
    OutletWindow* doomed = loaded(7);
    program.answer = QMessageBox::Yes;
    doomed->cmdDelEst_Click();
    // Lets the work queued by the delete run before the refreshes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(products->refreshes, 1);
    EXPECT_EQ(search->refreshes, 1);
}

TEST_P(OutletCommandsTest, TheNotesEditorGetsTheStoredOutletsKeyAndTheWindowReloadsAfterItAskingFirst) {
    OutletWindow* w = openNew();
    // The argument is a slot number. A new outlet has no serial number yet, so there is nothing
    // for a note to belong to.
    EXPECT_TRUE(w->noteTarget(1).outletSN.isEmpty());
    w->noteEditorClosed(1);  // a new outlet stays as it is
    EXPECT_EQ(openWindows().size(), 1);
    OutletWindow::LoadEst(ctx, *frame, 5);
    const NoteTarget target = w->noteTarget(1);
    EXPECT_EQ(target.outletSN, QStringLiteral("5"));
    EXPECT_EQ(target.outletID, QStringLiteral("O-0005"));
    // No window sits in slot 2, and the answer is an empty target rather than that of another
    // window.
    EXPECT_TRUE(w->noteTarget(2).outletSN.isEmpty());
    // An edit goes only after the close question: Cancel keeps it, No lets it go.
    type(box(w, "txtEstName"), QStringLiteral("Edited"));
    program.clear();
    program.answers = {QMessageBox::Cancel};
    w->noteEditorClosed(1);
    EXPECT_TRUE(program.saw(QStringLiteral("The Outlet data - ")));
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Edited"));
    // Cancel stops the reload, so both the typed name and its unsaved state remain.
    EXPECT_TRUE(w->hasUnsavedChanges());
    program.clear();
    program.answers = {QMessageBox::No};
    w->noteEditorClosed(1);
    // One question only: the No lets the reload go ahead without asking again.
    EXPECT_EQ(program.texts().size(), 1);
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Northway Service Station"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = 5")).toString(),
              QStringLiteral("Northway Service Station"));
}

TEST_P(OutletCommandsTest, TheToolbarsCommandsReachTheWindowsOwn) {
    OutletWindow* w = loaded(9);
    type(box(w, "txtEstName"), QStringLiteral("Toolbar saved"));
    // Called directly, as no button of the window is involved; the row read next shows that it
    // saved.
    w->routedSave();
    EXPECT_EQ(scalar(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = 9")).toString(),
              QStringLiteral("Toolbar saved"));
    type(box(w, "txtEstName"), QStringLiteral("Dropped"));
    // Reads the outlet again, so the name saved a moment ago comes back in place of the typed one.
    w->routedRefresh();
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Toolbar saved"));
    program.answer = QMessageBox::No;
    w->routedDelete();
    EXPECT_EQ(program.count(QStringLiteral("The Outlet ID O-0009 will be deleted from the database! \nDo you want to "
                                           "continue?")),
              1);
}

// TEST_P bodies run only once their suite is instantiated, so a new fixture of this sort needs
// such a line too.
VAD_BOTH_KINDS(OutletCommandsTest);
