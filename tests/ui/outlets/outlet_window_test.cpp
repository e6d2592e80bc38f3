/*
 * Drives outlet windows through their own boxes, lists and buttons and compares captions, enabled
 * states, message texts and rows of tblEst with what is expected. Tests open a window with
 * openNew, or with newOutlet when it has to be saveable, change it with type and pick, and read
 * saved values back by EstSN. LoadEst fills the window that is already open, so a test can keep
 * one pointer while it steps through several records. The recorded boxes and the queued answers in
 * program stand in for a user at the message boxes.
 */
#include "shell/setting_keys.h"
#include "shell/window_sizes.h"
#include "tests/support/screen/looks.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_fields.h"
#include "ui/outlets/outlet_slots.h"
#include "ui/outlets/outlet_window.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class OutletWindowTest : public OutletScreen {
protected:
    // A new window with an ID, a name and the first area picked.
    OutletWindow* newOutlet(const QString& id, const QString& name) {
        OutletWindow* w = openNew();
        type(box(w, "txtEstID"), id);
        type(box(w, "txtEstName"), name);
        // The list already shows its first area when the window opens, but the description and the
        // compilable area stay empty until an area is picked, so position 0 has to be picked
        // explicitly.
        pick(list(w, "cmbArea"), 0);
        return w;
    }
    // The column name is put into the SQL text because a placeholder can only carry a value. A
    // name that needs brackets must therefore bring them along, as "[User]" does; the serial
    // number is bound normally.
    QVariant stored(int estSN, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM tblEst WHERE EstSN = ?").arg(QString::fromLatin1(column)),
                      {estSN});
    }
    static QAction* item(OutletWindow* w, const char* name) { return child<QAction>(w, QString::fromLatin1(name)); }
};

// With slots 1, 2 and 3 taken, closing the second window frees 2. The next window takes that gap,
// and the one after it gets 4. Once all are closed, numbering starts at 1 again.
TEST_P(OutletWindowTest, SlotsGoToTheLowestFreeNumber) {
    OutletWindow* first = openNew();
    OutletWindow* second = openNew();
    OutletWindow* third = openNew();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Outlet:1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Outlet:2"));
    EXPECT_EQ(third->windowTitle(), QStringLiteral("Outlet:3"));

    ASSERT_TRUE(closeByUser(second));
    // A closed window reports slot 0, which no open window uses. The pointer is still read here,
    // so the object has to outlive its closing.
    EXPECT_EQ(second->slotNumber(), 0);
    OutletWindow* again = openNew();
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Outlet:2"));
    EXPECT_EQ(openNew()->windowTitle(), QStringLiteral("Outlet:4"));
    EXPECT_TRUE(OutletSlots::AnyPadsLeft());

    for (OutletWindow* w : openWindows())
        ASSERT_TRUE(closeByUser(w));
    // The same call returned true with four windows open; it turns false only after the loop has
    // closed them all.
    EXPECT_FALSE(OutletSlots::AnyPadsLeft());
    EXPECT_EQ(openNew()->windowTitle(), QStringLiteral("Outlet:1"));
    EXPECT_TRUE(boxes.isEmpty());  // nothing was edited, nothing asked
}

TEST_P(OutletWindowTest, ANewWindowShowsItsListsDefaultsAndCommands) {
    OutletWindow* w = openNew();
    ASSERT_NE(w, nullptr);
    QComboBox* area = list(w, "cmbArea");
    ASSERT_EQ(area->count(), 3);
    EXPECT_EQ(area->itemText(2), QStringLiteral("AR03"));
    // The area is displayed without having been picked, which is why the two boxes checked next
    // are still empty.
    EXPECT_EQ(area->currentText(), QStringLiteral("AR01"));
    EXPECT_EQ(box(w, "txtSICDesc")->text(), QString());  // until an area is picked
    EXPECT_EQ(box(w, "txtGeographicCode")->text(), QString());
    EXPECT_EQ(w->AreaName().at(1).AreaDesc.toString(), QStringLiteral("Other Urban Areas"));
    EXPECT_EQ(list(w, "cmbStatus")->count(), 8);
    // This default is position 3 in the list. A save that leaves it alone stores status code 5, as
    // the saving test checks.
    EXPECT_EQ(list(w, "cmbStatus")->currentText(), QStringLiteral("Initiated and reported"));
    EXPECT_EQ(box(w, "txtCountry")->text(), QStringLiteral("Namibia"));
    EXPECT_TRUE(box(w, "txtCountry")->isReadOnly());
    EXPECT_EQ(list(w, "cmbSample")->count(), 6);
    EXPECT_EQ(list(w, "cmbSample")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Certainty Outlet Group"));
    // The serial number box is empty until the outlet has a row. It is never shown to the user,
    // but other tests read it to learn which row a save wrote.
    EXPECT_EQ(box(w, "txtEstSN")->text(), QString());
    EXPECT_FALSE(box(w, "txtEstSN")->isVisible());
    for (const char* off : {"cmdSaveEst", "cmdDelEst", "cmdRefresh", "cmdContinue"})
        EXPECT_FALSE(button(w, off)->isEnabled()) << off;
    for (const char* on : {"cmdAdd", "cmdCancel", "cmdNotes", "cmdGetEstCode", "cmdOutletUpload", "cmdAddArea"})
        EXPECT_TRUE(button(w, on)->isEnabled()) << on;
    for (const char* off : {"mnuSave", "mnuDelete", "mnuRefresh", "mnuEdit"})
        EXPECT_FALSE(item(w, off)->isEnabled()) << off;
    // Filling the lists and defaults must not leave the window marked as changed, or closing an
    // untouched window would ask about saving.
    EXPECT_FALSE(w->isChanged());
    EXPECT_EQ(frame->toolButtonChanges, QStringList{"1..20 on"});
    // The default picks passed through the change mark, which left the main window's
    // Save and Edit on.
    EXPECT_TRUE(frame->menus.value(MainFrame::MenuItem::Save));
    EXPECT_TRUE(frame->menus.value(MainFrame::MenuItem::Edit));
    // The main window is handed the window's seven menus.
    ASSERT_EQ(frame->childMenus.value(w).size(), 7);
    EXPECT_EQ(frame->childMenus.value(w)[0]->title(), QStringLiteral("File"));
}

// The buttons that a new window disables look disabled; enabled, they take the
// design's black text again.
TEST_P(OutletWindowTest, DisabledButtonsLookDisabled) {
    OutletWindow* w = openNew();
    ASSERT_NE(w, nullptr);
    const DisabledLooks looks = DisabledControlsOf(*w);
    for (const char* off : {"cmdSaveEst", "cmdDelEst", "cmdRefresh", "cmdContinue"})
        EXPECT_TRUE(looks.disabled.contains(QString::fromLatin1(off))) << off;
    EXPECT_EQ(looks.lookingEnabled, QStringList());
    // Typing marks the window as changed and so enables Save, which gives the test a button that
    // has just gone from disabled to enabled.
    type(box(w, "txtEstName"), QStringLiteral("Central market"));
    QPushButton* save = button(w, "cmdSaveEst");
    ASSERT_TRUE(save->isEnabled());
    EXPECT_EQ(save->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
    // Text boxes have a colour of their own, blue, so the black checked above belongs to the
    // button and is not shared by all controls.
    EXPECT_EQ(box(w, "txtEstName")->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(DisabledControlsOf(*w).lookingEnabled, QStringList());
}

// A resize to 900 by 650 and one to 300 by 200 both end at the standard size. Only the maximized
// window may differ, and there the width is just required not to fall below the standard.
TEST_P(OutletWindowTest, ARestoredWindowKeepsTheStandardSize) {
    OutletWindow* w = openNew();
    w->resize(900, 650);
    EXPECT_EQ(w->size(), QSize(kStandardWidth, kStandardHeight));
    w->resize(300, 200);
    EXPECT_EQ(w->size(), QSize(kStandardWidth, kStandardHeight));
    w->showMaximized();
    // Showing the window maximized may change its size through events, so they are delivered
    // before the width is read.
    QCoreApplication::processEvents();
    EXPECT_GE(w->width(), kStandardWidth);
}

TEST_P(OutletWindowTest, WithoutAreasOrCountrySettingTheBoxesSaySo) {
    exec(QStringLiteral("DELETE FROM tblArea"));
    program.settings.preset(SettingKey::CountryName, QString());
    OutletWindow* w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(list(w, "cmbArea")->count(), 0);
    // With no items in the list, this text can only sit in the edit field of the combo box. It is
    // a hint, not an area that could be picked.
    EXPECT_EQ(list(w, "cmbArea")->currentText(), QStringLiteral("Please add areas to the system"));
    EXPECT_EQ(box(w, "txtCountry")->text(), QStringLiteral("Select a Country from the list"));
    EXPECT_TRUE(w->AreaName().isEmpty());
}

// A missing country list stops the window from opening at all, unlike missing areas. The result is
// a null pointer, no child is left in the main window, and no message is shown.
TEST_P(OutletWindowTest, WithoutCountriesNoWindowOpens) {
    exec(QStringLiteral("DELETE FROM tblCountry"));
    EXPECT_EQ(openNew(), nullptr);
    EXPECT_TRUE(frame->children.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

// A new window that cannot be filled fails under the name of "New", whatever read failed.
TEST_P(OutletWindowTest, ANewWindowThatCannotBeFilledFailsAsNew) {
    // Dropping the table makes the read itself fail. Merely deleting the rows, as an earlier test
    // does, is a valid state that still opens a window.
    exec(QStringLiteral("DROP TABLE tblArea"));
    EXPECT_EQ(raised([&] { openNew(); }).source(), QStringLiteral("AddEstNew, ZOREngine"));
}

// Refresh of a new outlet with an area picked and a name typed: its question first.
// Cancel keeps the window with the name and opens no second one; No gives a fresh
// window in its place.
TEST_P(OutletWindowTest, RefreshOfANewOutletAsksAndOpensNoSecondWindowOnCancel) {
    OutletWindow* w = openNew();
    pick(list(w, "cmbArea"), 1);
    type(box(w, "txtEstName"), QStringLiteral("Typed Shop"));
    ASSERT_TRUE(button(w, "cmdRefresh")->isEnabled());
    program.answers = {QMessageBox::Cancel};
    clickWithMouse(button(w, "cmdRefresh"));
    // The window has no outlet ID yet, so the question names it by the number 1, the same number a
    // first window carries in its caption.
    EXPECT_EQ(program.texts(),
              QStringList{QStringLiteral("The Outlet data - 1 has been changed. \nDo you want to save before exit?")});
    EXPECT_EQ(openWindows(), QList<OutletWindow*>{w});
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Typed Shop"));

    program.answers = {QMessageBox::No};
    // QPointer turns null when the window is deleted. The check below can then accept both
    // outcomes, a window already gone and one that is still closing, without touching freed
    // memory.
    const QPointer<OutletWindow> typed(w);
    clickWithMouse(button(w, "cmdRefresh"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(!typed || typed->isClosing());
    const QList<OutletWindow*> open = openWindows();
    ASSERT_EQ(open.size(), 1);
    // The count alone would also fit the old window staying open; the empty name shows that the
    // remaining one is fresh.
    EXPECT_TRUE(box(open.first(), "txtEstName")->text().isEmpty());
}

TEST_P(OutletWindowTest, PickingAnAreaFillsItsDescriptionAndCompilableArea) {
    OutletWindow* w = openNew();
    pick(list(w, "cmbArea"), 1);
    EXPECT_EQ(box(w, "txtSICDesc")->text(), QStringLiteral("Other Urban Areas"));
    EXPECT_EQ(box(w, "txtGeographicCode")->text(), QStringLiteral("AR02"));
    EXPECT_TRUE(button(w, "cmdSaveEst")->isEnabled());
    EXPECT_TRUE(button(w, "cmdRefresh")->isEnabled());
    EXPECT_TRUE(w->isChanged());
}

TEST_P(OutletWindowTest, SavingANewOutletStoresItAndSavingAgainUpdatesTheSameRow) {
    OutletWindow* w = newOutlet(QStringLiteral("  N-100  "), QStringLiteral(" New Corner Shop "));
    type(box(w, "txtAddress3"), QStringLiteral(" Plot 9 "));
    // The country box is read-only and ignores keystrokes, so its text is set by code. The blanks
    // around it show that this field is stored untrimmed.
    box(w, "txtCountry")->setText(QStringLiteral(" Namibia "));
    // This has to follow the area pick made in newOutlet, because a pick writes the area code into
    // the same box and would replace the typed text.
    type(box(w, "txtGeographicCode"), QStringLiteral(" North "));
    type(box(w, "txtcellPhone"), QStringLiteral(" 081 1 "));
    const int outlets = count(QStringLiteral("tblEst"));
    ASSERT_TRUE(button(w, "cmdSaveEst")->isEnabled());
    QTest::mouseClick(button(w, "cmdSaveEst"), Qt::LeftButton);

    const int estSN = box(w, "txtEstSN")->text().toInt();
    // An empty box converts to 0, so a save that assigned no number stops the test here, before
    // the row is looked up.
    ASSERT_GT(estSN, 32);
    EXPECT_EQ(count(QStringLiteral("tblEst")), outlets + 1);
    // The caption switches from the slot number to the outlet ID, with the blanks as typed,
    // although the ID is stored trimmed as "N-100".
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:  N-100  "));
    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(),
              QStringLiteral("Outlet ID   N-100   has been  sucessfully saved "));
    EXPECT_FALSE(button(w, "cmdSaveEst")->isEnabled());
    for (const char* on : {"cmdDelEst", "cmdRefresh", "cmdContinue"})
        EXPECT_TRUE(button(w, on)->isEnabled()) << on;
    for (const char* on : {"mnuDelete", "mnuRefresh", "mnuEdit"})
        EXPECT_TRUE(item(w, on)->isEnabled()) << on;
    EXPECT_FALSE(item(w, "mnuSave")->isEnabled());
    EXPECT_FALSE(w->isChanged());
    // Trimmed fields are stored trimmed; the country and the compilable area as typed.
    const std::pair<const char*, QVariant> expected[] = {{"EstID", "N-100"},       {"EstName", "New Corner Shop"},
                                                         {"EstSICcode", "AR01"},   {"EstSICdesc", "Capital District"},
                                                         {"Addr3", "Plot 9"},      {"CellPhone", "081 1"},
                                                         {"Country", " Namibia "}, {"GeographicCode", " North "},
                                                         {"EstStatus", 5},         {"SampleGroup", 1},
                                                         {"[User]", "tester"},     {"[User_Machine]", "testbox"}};
    // Values are compared as text, so a number matches whatever numeric type the database returns.
    // Status 5 and group 1 come from defaults that the test never touched.
    for (const auto& [column, value] : expected)
        EXPECT_EQ(stored(estSN, column).toString(), value.toString()) << column;

    type(box(w, "txtEstName"), QStringLiteral("Renamed Shop"));
    EXPECT_TRUE(w->isChanged());
    // Continue is available only while the window matches its stored row; the edit takes it away
    // again.
    EXPECT_FALSE(button(w, "cmdContinue")->isEnabled());
    ASSERT_TRUE(w->cmdSaveEst_Click());
    // An unchanged serial number together with an unchanged row count proves that the second save
    // updated the row and did not insert another.
    EXPECT_EQ(box(w, "txtEstSN")->text().toInt(), estSN);
    EXPECT_EQ(count(QStringLiteral("tblEst")), outlets + 1);
    EXPECT_EQ(stored(estSN, "EstName").toString(), QStringLiteral("Renamed Shop"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(OutletWindowTest, StatusPositionsMapToCodesBothWays) {
    // Position in the list, code stored, and the codes that show that position.
    const struct {
        int position;
        int code;
        QList<QVariant> shownFor;
    } table[] = {
        {0, 1, {1}}, {1, 2, {2}}, {2, 3, {3}}, {3, 5, {5}},
        {4, 6, {6}}, {5, 8, {8}}, {6, 9, {9}}, {7, 7, {7, 4, 0, QVariant(QMetaType::fromType<int>())}},
    };
    OutletWindow* w = newOutlet(QStringLiteral("ST-2"), QStringLiteral("Status saver"));
    ASSERT_TRUE(w->cmdSaveEst_Click());
    const int saver = box(w, "txtEstSN")->text().toInt();
    // From position to code: each pick is saved to the same outlet and its code read back, so
    // position 3 must give 5 and position 7 must give 7.
    for (const auto& row : table) {
        pick(list(w, "cmbStatus"), row.position);
        ASSERT_TRUE(w->cmdSaveEst_Click());
        EXPECT_EQ(stored(saver, "EstStatus").toInt(), row.code) << row.position;
    }
    const int outlet = addOutlet({{"EstID", "ST-1"}, {"EstName", "Status shop"}});
    for (const auto& row : table) {
        // From code to position: 7, 4, 0 and NULL all show position 7, while saving that position
        // writes 7. The mapping is therefore not reversible for 4, 0 and NULL.
        for (const QVariant& code : row.shownFor) {
            exec(QStringLiteral("UPDATE tblEst SET EstStatus = ? WHERE EstSN = ?"), {code, outlet});
            // Loads the second outlet into the window that w already points to, so the list can be
            // read through the same pointer after each update.
            OutletWindow::LoadEst(ctx, *frame, outlet);
            EXPECT_EQ(list(w, "cmbStatus")->currentText(), OutletStatusTexts()[row.position])
                << code.toString().toStdString();
            EXPECT_EQ(StatusPositionOfCode(code), row.position);
        }
    }
    OutletWindow::LoadEst(ctx, *frame, saver);
    // A text typed into the box is no position: "Unknown".
    list(w, "cmbStatus")->setFocus();
    // Selecting everything first makes the keystrokes replace the old status, so the box holds a
    // text that matches no list entry.
    list(w, "cmbStatus")->lineEdit()->selectAll();
    QTest::keyClicks(list(w, "cmbStatus"), QStringLiteral("Moved"));
    EXPECT_TRUE(w->isChanged());
    ASSERT_TRUE(w->cmdSaveEst_Click());
    EXPECT_EQ(stored(saver, "EstStatus").toInt(), 7);
}

TEST_P(OutletWindowTest, AnyWholeGroupIsStoredAndAFractionRefused) {
    OutletWindow* w = newOutlet(QStringLiteral("G-1"), QStringLiteral("Group shop"));
    QComboBox* group = list(w, "cmbSample");
    // The list offers six entries and 7 is set as free text, so the save has to read the number
    // from the edit field and not from a position.
    group->setEditText(QStringLiteral("7"));
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Probability Selected Group 7"));
    ASSERT_TRUE(w->cmdSaveEst_Click());
    const int estSN = box(w, "txtEstSN")->text().toInt();
    EXPECT_EQ(stored(estSN, "SampleGroup").toInt(), 7);

    group->setEditText(QStringLiteral("2.5"));
    // Text in the group box alone does not mark the window as changed; the name does. It also
    // gives the refused save a second field whose stored value must stay as it was.
    type(box(w, "txtEstName"), QStringLiteral("Half group"));
    EXPECT_FALSE(w->cmdSaveEst_Click());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Outlet group must be a whole number, Please provide outlet group information"));
    EXPECT_EQ(stored(estSN, "SampleGroup").toInt(), 7);
    EXPECT_EQ(stored(estSN, "EstName").toString(), QStringLiteral("Group shop"));
    // A refused save keeps the change mark, so the entry can be corrected and saved again.
    EXPECT_TRUE(w->isChanged());

    // A typed group changes the label; a pick from the list too.
    group->setEditText(QStringLiteral("3"));
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Probability Selected Group 3"));
    pick(group, 0);
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Certainty Outlet Group"));
}

TEST_P(OutletWindowTest, TypingInTheGroupBoxLabelsButDoesNotMarkTheWindow) {
    OutletWindow* w = openNew();
    QTest::keyClicks(list(w, "cmbSample"), QStringLiteral("4"));
    EXPECT_FALSE(w->isChanged());
    EXPECT_FALSE(button(w, "cmdSaveEst")->isEnabled());
    // Picking from the same list does mark the window, so the difference lies in how the group is
    // entered and not in the field.
    pick(list(w, "cmbSample"), 2);
    EXPECT_TRUE(w->isChanged());
    EXPECT_TRUE(button(w, "cmdSaveEst")->isEnabled());
}

TEST_P(OutletWindowTest, EveryTextBoxMarksTheWindowChangedTheCountryNot) {
    OutletWindow* w = openNew();
    const char* marking[] = {"txtEstID",    "txtEstName",   "txtSICDesc",  "txtGeographicCode",
                             "txtfName",    "txtlName",     "txtAddress1", "txtAddress2",
                             "txtAddress3", "txtDistrict",  "txtProv",     "txtZipCode",
                             "txtPhone",    "txtcellPhone", "txtFax",      "txtEmail"};
    for (const char* name : marking) {
        // Reloading outlet 1 at every turn clears the mark left by the previous box, so each box
        // has to set it by itself.
        OutletWindow::LoadEst(ctx, *frame, 1);
        ASSERT_FALSE(w->isChanged());
        type(box(w, name), QStringLiteral("x"));
        EXPECT_TRUE(w->isChanged()) << name;
        EXPECT_TRUE(button(w, "cmdSaveEst")->isEnabled()) << name;
        EXPECT_FALSE(button(w, "cmdContinue")->isEnabled()) << name;
    }
    OutletWindow::LoadEst(ctx, *frame, 1);
    // The text does change here, yet the window stays unmarked: the country is the one text box
    // that does not count as an edit.
    box(w, "txtCountry")->setText(QStringLiteral("Elsewhere"));
    EXPECT_FALSE(w->isChanged());
}

// Cases written with TEST_P run only for the parameters their suite is instantiated with.
VAD_BOTH_KINDS(OutletWindowTest);
