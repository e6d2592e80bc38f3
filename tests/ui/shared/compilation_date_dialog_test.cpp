/*
 * Checks a dialog with a base month, a current month and a previous month that is worked out from
 * the current one. The dialog takes its months from the settings when it is built, so each test
 * that needs stored months writes them first. The tests then change the boxes, press OK or Cancel
 * and look at the settings and at selectMode(), which is -1 until a button is accepted, 0 after
 * Cancel and 1 after OK. Today's date is passed in, which keeps the proposed months fixed.
 */
#include "platform/ui/month_picker.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/month_typing.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/shared/compilation_date_dialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Leaves out the day, so only months are compared: 1 and 31 August 2002 both give 08/2002.
QString shown(QDateEdit* picker) { return picker->date().toString(QStringLiteral("MM/yyyy")); }

// One start of the dialog: the stored texts, the day it is opened on, and the three months it
// should show. The stored texts may lack the leading zero, the wanted ones have it.
struct SetterCase {
    const char* name;
    const char* base;
    const char* current;
    QDate today;
    const char* wantBase;
    const char* wantCurrent;
    const char* wantPrevious;
};

class DateSetterLoad : public ::testing::TestWithParam<SetterCase> {};

TEST_P(DateSetterLoad, ShowsStoredOrProposedMonths) {
    const SetterCase& c = GetParam();
    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    // An empty entry is not written at all, so the dialog meets a missing setting rather than a
    // blank one.
    if (*c.base)
        settings.write(QStringLiteral("DefaultBaseDate"), QString::fromUtf8(c.base));
    if (*c.current)
        settings.write(QStringLiteral("DefaultCurrDate"), QString::fromUtf8(c.current));
    CompilationDateDialog setter(nullptr, c.today);
    EXPECT_EQ(shown(child<QDateEdit>(&setter, "DTPicker1")), QString::fromUtf8(c.wantBase));
    EXPECT_EQ(shown(child<QDateEdit>(&setter, "DTPicker2")), QString::fromUtf8(c.wantCurrent));
    EXPECT_EQ(shown(child<QDateEdit>(&setter, "DTPicker3")), QString::fromUtf8(c.wantPrevious));
    // The previous month follows from the current one, so the user cannot edit it.
    EXPECT_FALSE(child<QDateEdit>(&setter, "DTPicker3")->isEnabled());
}

// With nothing usable stored, the base month is today's, the current month is one earlier and the
// previous month two earlier: 15 March 2011 gives 03, 02 and 01/2011. Opening on 31 January 2012
// crosses the year and starts from a day that November does not have. Month 13 is treated like a
// missing setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSetterLoad,
    ::testing::Values(SetterCase{"Stored", "6/2002", "8/2002", QDate(2011, 3, 15), "06/2002", "08/2002", "07/2002"},
                      SetterCase{"NothingStored", "", "", QDate(2011, 3, 15), "03/2011", "02/2011", "01/2011"},
                      SetterCase{"NothingStoredInJanuary", "", "", QDate(2012, 1, 31), "01/2012", "12/2011", "11/2011"},
                      SetterCase{"UnreadableStored", "x", "13/2002", QDate(2011, 3, 15), "03/2011", "02/2011",
                                 "01/2011"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way a person enters June 2002 into either month box is the month OK stores; the
// previous month follows the current one.
TEST(DateSetter, OkStoresTheMonthsTheBoxesShow) {
    ProgramStateGuard program;
    for (const char* name : {"DTPicker1", "DTPicker2"})
        for (const MonthEntry& way : WaysToEnterJune2002()) {
            // Written again for each way of entry, because OK in the round before has changed the
            // stored months.
            program.settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("8/2002"));
            program.settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("8/2002"));
            CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
            setter.show();
            auto* box = child<QDateEdit>(&setter, name);
            ASSERT_NE(qobject_cast<MonthPicker*>(box), nullptr) << name;
            way.enter(*box);
            const std::string what = std::string(name) + ", " + way.what.toStdString();
            // Read before OK is pressed, so the previous month must follow the entry itself and
            // not the storing.
            if (QLatin1String(name) == QLatin1String("DTPicker2"))
                EXPECT_EQ(shown(child<QDateEdit>(&setter, "DTPicker3")), QStringLiteral("05/2002")) << what;
            clickButton(&setter, QStringLiteral("cmdOK"));
            EXPECT_EQ(setter.selectMode(), 1) << what;
            // Only the edited box may change. The other one still goes from 8/2002 to 08/2002,
            // since OK writes both months with two digits.
            const bool base = QLatin1String(name) == QLatin1String("DTPicker1");
            EXPECT_EQ(program.settings.read(QStringLiteral("DefaultBaseDate")), base ? "06/2002" : "08/2002") << what;
            EXPECT_EQ(program.settings.read(QStringLiteral("DefaultCurrDate")), base ? "08/2002" : "06/2002") << what;
        }
    EXPECT_TRUE(program.texts().isEmpty());
}

// A text that is no month is refused at OK with a word: nothing is stored, the window
// stays open with the text as typed and the box in focus.
TEST(DateSetter, OkRefusesABoxThatShowsNoMonth) {
    ProgramStateGuard program;
    program.settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("8/2002"));
    program.settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("8/2002"));
    for (const char* name : {"DTPicker1", "DTPicker2"}) {
        // Drops the message recorded for the box before, so that exactly one is expected again.
        // The stored months survive this and are read at the end of the round.
        program.clear();
        CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
        setter.show();
        auto* box = child<QDateEdit>(&setter, name);
        TypeMonth(*box, MonthStart::ClickOnMonth, kNoMonthTyped);
        clickButton(&setter, QStringLiteral("cmdOK"));
        EXPECT_EQ(program.texts(), QStringList{kNoMonthRefusal}) << name;
        EXPECT_EQ(setter.selectMode(), -1) << name;
        EXPECT_TRUE(setter.isVisible()) << name;
        EXPECT_EQ(box->text(), kNoMonthTyped) << name;
        EXPECT_EQ(QApplication::focusWidget(), box) << name;
        // The missing zero is the proof: an OK that stored anything would have left 08/2002 here.
        EXPECT_EQ(program.settings.read(QStringLiteral("DefaultBaseDate")), QStringLiteral("8/2002")) << name;
        EXPECT_EQ(program.settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("8/2002")) << name;
    }
}

// A key that makes no month is refused with a word, once the key is handled.
TEST(DateSetter, AKeyThatMakesNoMonthIsSaid) {
    ProgramStateGuard program;
    CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
    setter.show();
    auto* box = child<QDateEdit>(&setter, "DTPicker2");
    // Fixes the year, so that typing 13 over the month gives the 13/2002 named in the message.
    box->setDate(QDate(2002, 8, 1));
    TypeMonth(*box, MonthStart::ClickOnMonth, QStringLiteral("13"));
    // The message comes only after the key has been handled, so pending events must run before it
    // can be found.
    QCoreApplication::processEvents();
    EXPECT_EQ(program.texts(),
              QStringList{QStringLiteral("13/2002 is not a month. Please enter the month as MM/yyyy.")});
}

TEST(DateSetter, PreviousFollowsCurrentAcrossTheYear) {
    ProgramStateGuard program;
    CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
    child<QDateEdit>(&setter, "DTPicker2")->setDate(QDate(2012, 1, 1));
    EXPECT_EQ(shown(child<QDateEdit>(&setter, "DTPicker3")), QStringLiteral("12/2011"));
}

TEST(DateSetter, OkWritesShownMonthsAndCancelWritesNothing) {
    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2002"));
    settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("8/2002"));
    {
        // This dialog is gone before the next one is built, which then starts from settings that
        // Cancel left alone.
        CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
        clickButton(&setter, QStringLiteral("cmdCancel"));
        EXPECT_EQ(setter.selectMode(), 0);
        EXPECT_EQ(settings.read(QStringLiteral("DefaultBaseDate")), QStringLiteral("6/2002"));
    }
    CompilationDateDialog setter(nullptr, QDate(2011, 3, 15));
    EXPECT_EQ(setter.selectMode(), -1);
    clickButton(&setter, QStringLiteral("cmdOK"));
    EXPECT_EQ(setter.selectMode(), 1);
    EXPECT_EQ(settings.read(QStringLiteral("DefaultBaseDate")), QStringLiteral("06/2002"));
    EXPECT_EQ(settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("08/2002"));
}

}  // namespace
