/*
 * Checks which base, previous and current month head the price columns, calling the choosing
 * functions with fixed dates, no window and no database. A table of cases covers precedence:
 * arguments, then settings, then price dates. Separate tests cover an outlet without prices, days
 * inside a month and a setting that is no month.
 */
#include "engine/store/query_result.h"
#include "ui/prices/price_input_rows.h"

#include <gtest/gtest.h>

namespace {

struct MonthsCase {
    // Becomes the end of the test's name, so it must be unique, with no spaces or punctuation.
    const char* name;
    QList<QDate> priceDates;
    QString defaultBase;
    QString defaultCurr;
    // A null date leaves its month to the settings and price dates.
    PriceMonths arguments;
    QStringList headings;  // "mm/yyyy", base, previous, current
};

class PriceMonthsTest : public ::testing::TestWithParam<MonthsCase> {};

TEST_P(PriceMonthsTest, HeadingsFollowArgumentsThenSettingsThenPriceDates) {
    const MonthsCase& c = GetParam();
    const PriceMonths months = ChoosePriceMonths(c.priceDates, c.defaultBase, c.defaultCurr, c.arguments);
    EXPECT_EQ(QStringList({dateToMonth(months[0]), dateToMonth(months[1]), dateToMonth(months[2])}), c.headings);
}

// Unsorted, with the earliest date in the middle: taking the first as base would give 06/2002, not
// 01/2000.
const QList<QDate> kSpread = {QDate(2002, 6, 1), QDate(2000, 1, 1), QDate(2002, 8, 1)};

// The previous month does not follow a current month given as argument: setting 5/2002 with
// argument 12/2002 gives 04/2002, not 11/2002.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceMonthsTest,
    ::testing::Values(
        MonthsCase{"NoSettingsTakesEarliestAndLatest", kSpread, {}, {}, {}, {"01/2000", "07/2002", "08/2002"}},
        MonthsCase{"PlaceholderOf1900IsTheEarliest",
                   {QDate(2002, 6, 1), QDate(1900, 1, 1), QDate(2002, 8, 1)},
                   {},
                   {},
                   {},
                   {"01/1900", "07/2002", "08/2002"}},
        MonthsCase{"CurrentSettingDecidesPreviousAndCurrent",
                   {QDate(2003, 3, 1), QDate(2003, 5, 1)},
                   {},
                   "8/2002",
                   {},
                   {"03/2003", "07/2002", "08/2002"}},
        MonthsCase{"BaseSettingAsTwoDigitMonth", kSpread, "06/2002", {}, {}, {"06/2002", "07/2002", "08/2002"}},
        MonthsCase{"CurrentArgumentAloneLeavesThePreviousMonth",
                   kSpread,
                   {},
                   "5/2002",
                   {QDate(), QDate(), QDate(2002, 12, 1)},
                   {"01/2000", "04/2002", "12/2002"}},
        MonthsCase{"ArgumentsWinOverSettings",
                   kSpread,
                   "1/2001",
                   "5/2002",
                   {QDate(2001, 2, 1), QDate(2001, 3, 1), QDate(2001, 4, 1)},
                   {"02/2001", "03/2001", "04/2001"}},
        MonthsCase{"JanuaryGoesBackToDecember", {QDate(2003, 1, 1)}, {}, {}, {}, {"01/2003", "12/2002", "01/2003"}}),
    [](const ::testing::TestParamInfo<MonthsCase>& info) { return std::string(info.param.name); });

TEST(PriceMonthsWithoutPrices, NinetyDaysBackThenTheMonthBefore) {
    // 15 August 2011 less 90 days is 17 May; 31 August less 90 days is 2 June.
    EXPECT_EQ(MonthsWithoutPrices(QDate(2011, 8, 15)),
              (PriceMonths{QDate(2011, 4, 1), QDate(2011, 5, 1), QDate(2011, 6, 1)}));
    // The month 90 days back is the middle one, so 16 days later in the same August all three move
    // on by one.
    EXPECT_EQ(MonthsWithoutPrices(QDate(2011, 8, 31)),
              (PriceMonths{QDate(2011, 5, 1), QDate(2011, 6, 1), QDate(2011, 7, 1)}));
}

// Price dates and arguments on other days than the first give their months' first days.
TEST(PriceMonthsDays, EveryMonthIsTheFirstDayOfItsMonth) {
    const QList<QDate> priced = {QDate(2002, 6, 5), QDate(2002, 8, 15)};
    EXPECT_EQ(ChoosePriceMonths(priced, {}, {}, {}),
              (PriceMonths{QDate(2002, 6, 1), QDate(2002, 7, 1), QDate(2002, 8, 1)}));
    // The null third argument falls back to the latest price, 15 August.
    EXPECT_EQ(ChoosePriceMonths(priced, {}, {}, {QDate(2002, 5, 31), QDate(2002, 7, 20), QDate()}),
              (PriceMonths{QDate(2002, 5, 1), QDate(2002, 7, 1), QDate(2002, 8, 1)}));
}

TEST(PriceMonthsSettings, ASettingThatIsNoMonthIsRefused) {
    // The price dates would give months here, yet they do not replace a bad setting.
    EXPECT_ANY_THROW(ChoosePriceMonths(kSpread, "soon", {}, {}));
}

}  // namespace
