/*
 * Exercises the window that asks for a default weight date, first by itself and then as the weight
 * commands open it. The first tests build the picker on the shared context, work its combo box and
 * OK button, and read the outcome from confirmed() and from the "DefaultWeightDate" setting. The
 * later ones run the redistribution and the global imputation, answering the window from a
 * callback that has to be in place before the command starts. What the tables and recorded
 * messages hold afterwards shows whether the command stopped or went on.
 */
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/default_weight_date_picker.h"
#include "ui/weights/weight_commands.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class DefaultWeightDateTest : public WeightsScreen {};

// Gives the entries in list order, so a comparison with it checks the order as well as the dates.
// The box is found by its object name.
QStringList listed(const DefaultWeightDatePicker& picker) {
    const auto* box = child<QComboBox>(&picker, QStringLiteral("cmbWeightDate"));
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

TEST_P(DefaultWeightDateTest, ListsTheWeightDatesAndKeepsTheOneConfirmed) {
    twoWeightDates();
    DefaultWeightDatePicker picker(ctx);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), "Please Select Default Weight Date");
    EXPECT_EQ(listed(picker), (QStringList{"1/1/2000", "6/1/2002"}));
    // The first date is already chosen, so OK without any selection stores 1/1/2000.
    EXPECT_EQ(child<QComboBox>(&picker, "cmbWeightDate")->currentText(), "1/1/2000");
    EXPECT_TRUE(child<QLabel>(&picker, "lblNoDate")->isHidden());
    QTest::mouseClick(child<QPushButton>(&picker, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(picker.confirmed());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(settings.read("DefaultWeightDate"), "1/1/2000");
}

TEST_P(DefaultWeightDateTest, OKTakesOnlyADateListedOrTyped) {
    twoWeightDates();
    DefaultWeightDatePicker picker(ctx);
    picker.show();
    auto* box = child<QComboBox>(&picker, "cmbWeightDate");
    auto* ok = child<QPushButton>(&picker, "cmdOK");
    // The second date is selected before the text is typed over, so an OK that went by the index
    // would wrongly accept 6/1/2002.
    box->setCurrentIndex(1);
    box->setEditText(QStringLiteral("next spring"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(picker.confirmed());
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(program.texts(), QStringList{"\"next spring\" is not a date. Please choose a weight date from the list "
                                           "or type one such as 1/1/2000."});
    // The refusal must come before any write: the setting stays untouched.
    EXPECT_TRUE(settings.writes.isEmpty());
    box->setEditText(QStringLiteral("31/12/2001"));  // day first: no date
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(picker.confirmed());
    // This date is not in the list and has blanks around it: OK takes it all the same and stores
    // it trimmed, as 12/31/2001.
    box->setEditText(QStringLiteral(" 12/31/2001 "));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(picker.confirmed());
    EXPECT_EQ(settings.read("DefaultWeightDate"), "12/31/2001");
}

TEST_P(DefaultWeightDateTest, WithoutAnyWeightDateItSaysSoAndOKIsOff) {
    DefaultWeightDatePicker picker(ctx);
    picker.show();
    EXPECT_TRUE(listed(picker).isEmpty());
    EXPECT_TRUE(child<QLabel>(&picker, "lblNoDate")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&picker, "cmdOK")->isEnabled());
    // Calling the handler directly goes round the disabled button, so the handler must refuse an
    // empty choice by itself.
    picker.cmdOK_Click();
    EXPECT_FALSE(picker.confirmed());
    EXPECT_TRUE(settings.writes.isEmpty());
}

// The distribution stops when the window is closed without a date, before any table
// is touched; with a date confirmed it goes on at that date.
TEST_P(DefaultWeightDateTest, TheDistributionStopsOnTheCloseBoxAndGoesOnAfterOK) {
    twoWeightDates();
    addProd(1, "P_01", true);
    // The 1999 row is the witness: it must survive the run that stops, and give way to a 2002 row
    // in the run that goes on.
    addProdWeight(1, "P_01", QDate(1999, 1, 1), 5.0, 1.0);
    int windows = 0;
    whenModal<DefaultWeightDatePicker>([&](DefaultWeightDatePicker* w) {
        ++windows;
        w->close();
    });
    WeightCommands::redistributeItemWeights(ctx);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(prodWeightRows(QDate(1999, 1, 1)), 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(program.texts().isEmpty());

    // Set again for the second command; the count going from 1 to 2 shows one window for each run.
    whenModal<DefaultWeightDatePicker>([&](DefaultWeightDatePicker* w) {
        ++windows;
        child<QComboBox>(w, "cmbWeightDate")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    });
    WeightCommands::redistributeItemWeights(ctx);
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(settings.read("DefaultWeightDate"), "6/1/2002");
    EXPECT_EQ(prodWeightRows(QDate(1999, 1, 1)), 0);
    EXPECT_EQ(prodWeightRows(QDate(2002, 6, 1)), 1);
}

// The imputation goes on after the window whatever happened there; with no date kept
// it says so once and changes nothing, and the window is not opened a second time.
TEST_P(DefaultWeightDateTest, TheImputationGoesOnAfterTheCloseBox) {
    twoWeightDates();
    int windows = 0;
    whenModal<DefaultWeightDatePicker>([&](DefaultWeightDatePicker* w) {
        ++windows;
        w->close();
    });
    WeightCommands::globalImputeWeights(ctx);
    EXPECT_EQ(windows, 1);
    // Comparing the whole list also proves that the message comes only once.
    EXPECT_EQ(screens.messages, QStringList{"There is no default weight date. Nothing has been changed."});
    EXPECT_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 1").toDouble(), 10.0);
}

// A stored date, whatever it holds, opens no window.
TEST_P(DefaultWeightDateTest, AStoredDateOpensNoWindow) {
    twoWeightDates();
    settings.preset("DefaultWeightDate", "6/1/2002");
    // The watch has to live across both commands, so that its count covers the two of them.
    const ModalWatch<DefaultWeightDatePicker> windows;
    WeightCommands::redistributeItemWeights(ctx);
    WeightCommands::globalImputeWeights(ctx);
    EXPECT_EQ(windows.seen, 0);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(prodWeightRows(QDate(2002, 6, 1)), 0);  // no product to seed
}

VAD_BOTH_KINDS(DefaultWeightDateTest);

}  // namespace
