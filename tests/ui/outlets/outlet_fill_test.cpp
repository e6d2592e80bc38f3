/*
 * Checks what an outlet window shows once an outlet has been put into it, from the database by
 * serial number or from a search result by row. The fixture stores two outlets first, one with its
 * fields filled and one with little more than ID and name, and the tests compare boxes, lists,
 * captions and the changed state with those rows. Several tests load a second outlet into the
 * window already in front, since values left over from the first would show there. Others cover
 * refreshing, outlets that are not stored, and values too long for their box.
 */
#include "tests/support/screen/hover_tip.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class OutletFillTest : public OutletScreen {
protected:
    // Every field of an outlet filled, and one with every field but ID and name Null.
    void SetUp() override {
        // The base sets up first, because addOutlet below needs its database.
        OutletScreen::SetUp();
        // A skip or fatal failure in the base returns only from the base's own SetUp, so it has to
        // be asked for here, or the inserts would run without their setup.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Some values are chosen to be unusual: the area code GONE is not among the listed areas,
        // and status 6 and sample group 4 have to appear as texts in the window.
        full = addOutlet({{"EstID", "F-1"},         {"EstName", "Full Shop"},
                          {"EstSICcode", "GONE"},   {"EstSICdesc", "An area no longer listed"},
                          {"FirstName", "Anna"},    {"LastName", "Collector One"},
                          {"Addr1", "1 Main Road"}, {"Addr2", "Block B"},
                          {"Addr3", "Unit 3"},      {"Dist", "Central"},
                          {"Prov", "Khomas"},       {"ZipCode", "9000"},
                          {"Phone", "061 1"},       {"CellPhone", "081 2"},
                          {"Fax", "061 3"},         {"Email", "full@shop.example"},
                          {"EstStatus", 6},         {"Country", "Atlantis"},
                          {"SampleGroup", 4},       {"GeographicCode", "South"}});
        sparse = addOutlet({{"EstID", "S-1"}, {"EstName", "Sparse Shop"}});
    }
    // Serial numbers of the two outlets, 0 until SetUp has stored them.
    int full = 0;
    int sparse = 0;
};

TEST_P(OutletFillTest, AStoredOutletFillsEveryFieldAndCountsAsUnchanged) {
    OutletWindow::LoadEst(ctx, *frame, full);
    // Checked first, because the next line takes the first window of the list.
    ASSERT_EQ(openWindows().size(), 1);
    OutletWindow* w = openWindows()[0];
    const std::pair<const char*, const char*> shown[] = {
        {"txtEstID", "F-1"},        {"txtEstName", "Full Shop"},   {"txtSICDesc", "An area no longer listed"},
        {"txtfName", "Anna"},       {"txtlName", "Collector One"}, {"txtAddress1", "1 Main Road"},
        {"txtAddress2", "Block B"}, {"txtAddress3", "Unit 3"},     {"txtDistrict", "Central"},
        {"txtProv", "Khomas"},      {"txtZipCode", "9000"},        {"txtPhone", "061 1"},
        {"txtcellPhone", "081 2"},  {"txtFax", "061 3"},           {"txtEmail", "full@shop.example"},
        {"txtCountry", "Atlantis"}, {"txtGeographicCode", "South"}};
    for (const auto& [name, text] : shown)
        EXPECT_EQ(box(w, name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(box(w, "txtEstSN")->text(), QString::number(full));
    // The list shows the stored code although it is none of its entries; the count of 3 below
    // shows that it was not added to them either.
    EXPECT_EQ(list(w, "cmbArea")->currentText(), QStringLiteral("GONE"));
    EXPECT_EQ(list(w, "cmbArea")->count(), 3);  // the list holds the current areas
    // The stored number 6 is shown as its wording, and sample group 4 gets its description in the
    // label beside the list.
    EXPECT_EQ(list(w, "cmbStatus")->currentText(), QStringLiteral("Resending for reinitiation"));
    EXPECT_EQ(list(w, "cmbSample")->currentText(), QStringLiteral("4"));
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Probability Selected Group 4"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:F-1"));
    // Filling the boxes must not count as editing, or each outlet merely looked at would ask to be
    // saved when closed.
    EXPECT_FALSE(w->isChanged());
    EXPECT_FALSE(button(w, "cmdSaveEst")->isEnabled());
    for (const char* on : {"cmdContinue", "cmdDelEst", "cmdRefresh"})
        EXPECT_TRUE(button(w, on)->isEnabled()) << on;
    EXPECT_TRUE(closeByUser(w));
    EXPECT_TRUE(boxes.isEmpty());  // no question after a fill
}

TEST_P(OutletFillTest, NullFieldsShowWhatANewWindowShowsAlsoAfterAnotherOutlet) {
    // The full outlet comes first on purpose: a box that the second fill skipped would still show
    // its value.
    OutletWindow::LoadEst(ctx, *frame, full);
    OutletWindow* w = openWindows()[0];
    OutletWindow::LoadEst(ctx, *frame, sparse);  // into the window in front
    ASSERT_EQ(openWindows().size(), 1);
    for (const char* name :
         {"txtSICDesc", "txtfName", "txtlName", "txtAddress1", "txtAddress2", "txtAddress3", "txtDistrict", "txtProv",
          "txtZipCode", "txtPhone", "txtcellPhone", "txtFax", "txtEmail", "txtGeographicCode"})
        EXPECT_EQ(box(w, name)->text(), QString()) << name;
    // Null in these columns gives the defaults of a new window instead of an empty field: area
    // AR01, country Namibia, sample group 1 and status Unknown.
    EXPECT_EQ(list(w, "cmbArea")->currentText(), QStringLiteral("AR01"));
    EXPECT_EQ(box(w, "txtCountry")->text(), QStringLiteral("Namibia"));
    EXPECT_EQ(list(w, "cmbSample")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(w, "lblSampleGroup")->text(), QStringLiteral("Certainty Outlet Group"));
    EXPECT_EQ(list(w, "cmbStatus")->currentText(), QStringLiteral("Unknown"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Outlet:S-1"));

    // Saved as shown, nothing of the first outlet goes into the second.
    type(box(w, "txtEstName"), QStringLiteral("Sparse Shop"));
    ASSERT_TRUE(w->cmdSaveEst_Click());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Addr1 FROM tblEst WHERE EstSN = ?"), {sparse}).toString(), QString());
    // The save writes what the window shows, so the default country is now stored where the column
    // was Null.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Country FROM tblEst WHERE EstSN = ?"), {sparse}).toString(),
              QStringLiteral("Namibia"));
}

TEST_P(OutletFillTest, CaptionsReadOutletAndTheSlotOrTheID) {
    OutletWindow* fresh = openNew();
    // A new outlet has no ID yet, so its slot number stands in the caption.
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Outlet:1"));
    exec(QStringLiteral("UPDATE tblEst SET EstID = NULL WHERE EstSN = ?"), {sparse});
    OutletWindow::LoadEst(ctx, *frame, sparse);
    // A stored outlet without an ID leaves the caption empty after the colon and does not fall
    // back to the slot number.
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Outlet:"));
    OutletWindow::LoadEst(ctx, *frame, full);
    // The pointer from the start stays good because each load goes into the same window, as the
    // count below confirms.
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Outlet:F-1"));
    ASSERT_EQ(openWindows().size(), 1);
}

TEST_P(OutletFillTest, AnOutletNotStoredChangesNothing) {
    // A serial number without a row must not open an empty window.
    OutletWindow::LoadEst(ctx, *frame, 99999);
    EXPECT_TRUE(openWindows().isEmpty());
    OutletWindow::LoadEst(ctx, *frame, full);
    OutletWindow* w = openWindows()[0];
    type(box(w, "txtEstName"), QStringLiteral("Edited"));
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {full});
    // The row is gone, so there is nothing to reload. The window keeps the typed text and its
    // changed state and shows no message.
    w->cmdRefresh_Click();
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Edited"));
    EXPECT_TRUE(w->isChanged());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(OutletFillTest, RefreshReloadsAStoredOutletAndDropsEdits) {
    OutletWindow::LoadEst(ctx, *frame, full);
    OutletWindow* w = openWindows()[0];
    type(box(w, "txtEstName"), QStringLiteral("Edited"));
    // Changed behind the window's back, so the new phone number can appear only if the refresh
    // reads the database and does not just put back the values loaded earlier.
    exec(QStringLiteral("UPDATE tblEst SET Phone = '062 9' WHERE EstSN = ?"), {full});
    w->cmdRefresh_Click();
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Full Shop"));
    EXPECT_EQ(box(w, "txtPhone")->text(), QStringLiteral("062 9"));
    EXPECT_FALSE(w->isChanged());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(OutletFillTest, RefreshOfANewOutletGivesAFreshWindowInTheLowestSlot) {
    OutletWindow* first = openNew();
    OutletWindow* second = openNew();
    type(box(first, "txtEstName"), QStringLiteral("Half typed"));
    program.answer = QMessageBox::No;  // the close question: drop the edits
    // An outlet never stored has nothing to reload, so the refresh closes its window, with the
    // usual question about edits, and opens a new one.
    first->cmdRefresh_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(first->slotNumber(), 0);
    ASSERT_EQ(openWindows().size(), 2);
    OutletWindow* fresh = openWindows().last();
    EXPECT_NE(fresh, second);
    // The close freed slot 1 while the second window keeps slot 2, so the newcomer takes 1 and not
    // 3.
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Outlet:1"));
    EXPECT_EQ(box(fresh, "txtEstName")->text(), QString());
    EXPECT_EQ(program.count(QStringLiteral("The Outlet data - 1 has been changed. \nDo you want to save before exit?")),
              1);
}

TEST_P(OutletFillTest, FromAListRowNShowsRecordNMinusOne) {
    const QueryResult all = engine().GetEst(OutletSearch::All, QStringLiteral("none"));
    // The result counts one row more than it has records: with 12 records rowCount() is 13.
    const int records = all.rowCount() - 1;  // the spare row
    // List rows count from 1 and records from 0, so row 1 shows record 0 and the last row shows
    // record records - 1.
    OutletWindow::LoadEstFromList(ctx, *frame, 1, all);
    ASSERT_EQ(openWindows().size(), 1);
    OutletWindow* w = openWindows()[0];
    EXPECT_EQ(box(w, "txtEstID")->text(), all.value(0, QStringLiteral("EstID")).toString());
    OutletWindow::LoadEstFromList(ctx, *frame, records, all);
    EXPECT_EQ(box(w, "txtEstID")->text(), all.value(records - 1, QStringLiteral("EstID")).toString());
    EXPECT_EQ(list(w, "cmbArea")->count(), 3);
    EXPECT_FALSE(w->isChanged());
    EXPECT_TRUE(boxes.isEmpty());

    // Both sides of the valid range 1 to records. The row records + 1 is the spare one, which must
    // be refused although the result counts it.
    for (int row : {0, -1, records + 1, records + 5}) {
        program.clear();
        OutletWindow::LoadEstFromList(ctx, *frame, row, all);
        EXPECT_EQ(program.texts(), QStringList{"Please select an outlet that you want to edit."}) << row;
    }
    program.clear();
    // A result without rows ends without a message, unlike a wrong row in a filled one, and leaves
    // the open window as it is.
    OutletWindow::LoadEstFromList(ctx, *frame, 1, QueryResult());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(openWindows().size(), 1);
}

// A value wider than its box reads from its start, after the fill and after the person
// leaves the box; the pointer resting on it shows it whole.
TEST_P(OutletFillTest, AValueWiderThanItsBoxShowsItsStartAndWholeOnHover) {
    const QString email = QStringLiteral("info@northwayservicestation-of-the-long-name.example");
    const int stored = addOutlet({{"EstID", "L-1"}, {"EstName", "Long Mail"}, {"Email", email}});
    OutletWindow::LoadEst(ctx, *frame, stored);
    OutletWindow* w = openWindows()[0];
    // A fixed size keeps the box narrow; the ASSERT below stops the test if the address would fit
    // after all.
    w->resize(800, 600);
    QLineEdit* mail = box(w, "txtEmail");
    ASSERT_LT(mail->width(), mail->fontMetrics().horizontalAdvance(email));
    // Where the box draws its value: from its left edge on, cut at its right.
    const auto startShown = [mail] {
        const QList<PaintedText> painted = PaintedTexts(*mail);
        return !painted.isEmpty() && painted.first().text.startsWith(QStringLiteral("info@")) &&
               painted.first().place.left() >= 0 && painted.first().place.left() < mail->width() / 4;
    };
    EXPECT_TRUE(startShown());
    EXPECT_EQ(TipAt(*mail, mail->rect().center()), email);

    // Clicked into and left by Tab, it shows its start again.
    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(mail->width() - 5, mail->height() / 2));
    ASSERT_TRUE(mail->hasFocus());
    // End puts the cursor behind the last letter, which scrolls the start out of view. Without
    // that the check after Tab would prove nothing.
    QTest::keyClick(mail, Qt::Key_End);
    EXPECT_FALSE(startShown());
    QTest::keyClick(mail, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(mail->hasFocus());
    EXPECT_TRUE(startShown());

    // A value that fits shows no tip of its own.
    EXPECT_EQ(TipAt(*box(w, "txtEstID"), box(w, "txtEstID")->rect().center()), QString());
    // Hovering, clicking and leaving the box are no edits.
    EXPECT_FALSE(w->isChanged());
}

// Instantiates the suite; without it none of the TEST_P bodies above would run.
VAD_BOTH_KINDS(OutletFillTest);
