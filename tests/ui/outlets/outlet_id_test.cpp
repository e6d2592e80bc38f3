/*
 * Checks how the next outlet ID is derived from the IDs already in the register, at three levels.
 * One table of worked cases is run first through the picker's two static functions, BaseID feeding
 * GetMeNewID, and then through a real picker whose button is clicked with the mouse, so both
 * routes must agree. The remaining tests open the outlet window on a database and follow the
 * proposal into its boxes, including cancelling, an empty register and a failing read.
 */
#include "platform/ui/flex_grid.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_id_picker.h"
#include "ui/outlets/outlet_window.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The outlet IDs in database order, the base "Auto Generate" continues from, and the
// proposal (empty: none, with the error message).
struct IdCase {
    QStringList ids;
    QString base;
    QString proposal;
};

// Both ends are included and the width is a minimum: serials("S", 990, 999, 4) runs from S0990 to
// S0999, and a number with more digits than the width is not cut.
QStringList serials(const QString& prefix, int from, int to, int width) {
    QStringList ids;
    for (int n = from; n <= to; ++n)
        ids << prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return ids;
}

// The order of each list matters. For 1, 10, 2, 9 the base is 10, the largest number and not the
// last entry, while S1000, S999 gives S999, the last entry. Zero padding is kept (0099 to 0100)
// and the ID grows when the digits run out (S9999 to S10000). Forty zeros before a 5 come back as
// thirty before the 6. 2147483647 is the largest 32-bit signed integer, so it has no successor and
// the proposal is empty.
const QList<IdCase>& idCases() {
    static const QList<IdCase> cases = {
        {serials("S", 1, 57, 4), "S0057", "S0058"},
        {serials("S", 990, 999, 4), "S0999", "S1000"},
        {{"S9998", "S9999"}, "S9999", "S10000"},
        {{"1", "10", "2", "9"}, "10", "11"},
        {serials("", 1, 99, 4), "0099", "0100"},
        {{"AB-7"}, "AB-7", "AB-8"},
        {{"S1-2"}, "S1-2", "S1-1"},
        {{"A1B22"}, "A1B22", ""},
        {{"ABC"}, "ABC", ""},
        {{"12A", "13"}, "13", "14"},
        {{"10", "3", "7"}, "10", "11"},
        {{"010", "10", "9"}, "010", "011"},
        {{"S1000", "S999"}, "S999", "S1000"},
        {{QString(40, QLatin1Char('0')) + "5"},
         QString(40, QLatin1Char('0')) + "5",
         QString(30, QLatin1Char('0')) + "6"},
        {{"2147483647"}, "2147483647", ""},
        {{"5", "2147483647"}, "2147483647", ""},
    };
    return cases;
}

// The names are derived from the IDs so that a test can tell which row a grid cell came from.
// Result rows count from 0, while the picker's grid has its heading in row 0, so result row 1
// shows up as grid row 2.
QueryResult idList(const QStringList& ids) {
    QueryResult list({QStringLiteral("EstID"), QStringLiteral("EstName")}, int(ids.size()));
    for (int r = 0; r < ids.size(); ++r) {
        list.cell(r, 0) = ids[r];
        list.cell(r, 1) = QStringLiteral("Outlet ") + ids[r];
    }
    return list;
}

}  // namespace

TEST(OutletIdRule, WorkedExamplesGiveTheirBaseAndProposal) {
    for (const IdCase& c : idCases()) {
        EXPECT_EQ(OutletIdPicker::BaseID(c.ids), c.base) << c.ids.join(",").toStdString();
        // Seeded with text so that a refusal must actively empty the output, not merely leave it
        // alone.
        QString next = QStringLiteral("left over");
        EXPECT_EQ(OutletIdPicker::GetMeNewID(c.base, next), !c.proposal.isEmpty()) << c.base.toStdString();
        EXPECT_EQ(next, c.proposal) << c.base.toStdString();
    }
    QString next = QStringLiteral("left over");
    EXPECT_FALSE(OutletIdPicker::GetMeNewID(QString(), next));
    EXPECT_EQ(next, QString());
}

TEST(OutletIdRule, AutoGenerateProposesTheSameThroughThePicker) {
    ProgramStateGuard program;
    for (const IdCase& c : idCases()) {
        // The messages are compared as a whole list below, so those of the previous case must go
        // first.
        program.clear();
        OutletIdPicker picker(idList(c.ids));
        picker.show();
        clickWithMouse(child<QPushButton>(&picker, "cmdGen"));
        EXPECT_EQ(picker.pickedCode(), c.proposal) << c.base.toStdString();
        // The picker closes even when no ID could be generated.
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(program.texts(), c.proposal.isEmpty()
                                       ? QStringList{"Error in generate Outlet ID, please assign an ID manually!"}
                                       : QStringList{});
    }
}

TEST(OutletIdRule, ThePickerListsTheIdsCountedAndShaded) {
    OutletIdPicker picker(idList({"S0001", "S0002", "S0003"}));
    auto* grid = child<FlexGrid>(&picker, "fg");
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->text(0, OutletIdCol::Id), QStringLiteral("Outlet ID"));
    EXPECT_EQ(grid->text(0, OutletIdCol::Name), QStringLiteral("Outlet Name"));
    EXPECT_EQ(grid->text(3, OutletIdCol::Id), QStringLiteral("S0003"));
    EXPECT_EQ(grid->text(2, OutletIdCol::Name), QStringLiteral("Outlet S0002"));
    EXPECT_EQ(grid->cellBackColor(2, OutletIdCol::Id), QColor(0xF0, 0xF0, 0xF0));
    // An invalid colour means the cell has none of its own; of the rows checked, only the even one
    // is shaded.
    EXPECT_FALSE(grid->cellBackColor(1, OutletIdCol::Id).isValid());
    EXPECT_EQ(grid->cellForeColor(1, OutletIdCol::Name), QColor(0, 0, 255));
    EXPECT_EQ(child<QGroupBox>(&picker, "Frame1")->title(), QStringLiteral("Total 3 Outlets"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Outlet Coding Structure"));
}

class OutletIdTest : public OutletScreen {};

TEST_P(OutletIdTest, AutoGenerateWritesTheNextIdIntoTheWindow) {
    OutletWindow* w = openNew();
    // The handler is set up before the command runs, because it has to act on the picker while the
    // command is still waiting for it.
    whenModal<OutletIdPicker>([](OutletIdPicker* picker) {
        EXPECT_EQ(child<QGroupBox>(picker, "Frame1")->title(), QStringLiteral("Total 32 Outlets"));
        clickButton(picker, "cmdGen");
    });
    w->cmdGetEstCode_Click();
    EXPECT_EQ(box(w, "txtEstID")->text(), QStringLiteral("O-0033"));
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Enter an outlet name here"));
    EXPECT_TRUE(button(w, "cmdSaveEst")->isEnabled());
    EXPECT_TRUE(w->isChanged());

    // Cancel and the close box leave the boxes as they are.
    type(box(w, "txtEstID"), QStringLiteral("MINE"));
    whenModal<OutletIdPicker>([](OutletIdPicker* picker) { clickButton(picker, "cmdCancel"); });
    w->cmdGetEstCode_Click();
    whenModal<OutletIdPicker>([](OutletIdPicker* picker) { picker->close(); });
    w->cmdGetEstCode_Click();
    EXPECT_EQ(box(w, "txtEstID")->text(), QStringLiteral("MINE"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(OutletIdTest, WithoutOutletsS0001IsOffered) {
    exec(QStringLiteral("DELETE FROM tblEst"));
    OutletWindow* w = openNew();
    // Neither refusal may write an ID or mark the window as changed, so the same untouched window
    // serves both rounds.
    for (QMessageBox::StandardButton declined : {QMessageBox::No, QMessageBox::Cancel}) {
        program.answer = declined;
        w->cmdGetEstCode_Click();
        EXPECT_EQ(box(w, "txtEstID")->text(), QString());
        EXPECT_FALSE(w->isChanged());
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No outlet record is found in this database.\nDo you want the program to "
                                            "generate an outlet ID for you?"));
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);
    program.answer = QMessageBox::Yes;
    w->cmdGetEstCode_Click();
    EXPECT_EQ(box(w, "txtEstID")->text(), QStringLiteral("S0001"));
    EXPECT_EQ(box(w, "txtEstName")->text(), QStringLiteral("Enter an outlet name for S0001"));
    EXPECT_TRUE(w->isChanged());
}

TEST_P(OutletIdTest, AFailingReadIsReportedUnderTheCommand) {
    OutletWindow* w = openNew();
    // Dropped only once the window is open, so that the read that fails is the command's own.
    exec(QStringLiteral("DROP TABLE tblEst"));
    w->cmdGetEstCode_Click();
    EXPECT_TRUE(program.saw(QStringLiteral("cmdGetEstCode, frmEstNew")));
    EXPECT_EQ(box(w, "txtEstID")->text(), QString());
}

VAD_BOTH_KINDS(OutletIdTest);
