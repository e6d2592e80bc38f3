/*
 * Checks the helpers the queries share: reading dates from settings texts, rounding half to even,
 * and turning a list of months into SQL text with its bound values. The tests are tables of inputs
 * and expected results and need no database. Rounding is held against a second calculation in
 * exact decimal digits. The month helpers return a piece of SQL and its values together, and both
 * are compared, since placeholders and values have to match in number and order.
 */
#include "engine/queries/query_support.h"
#include "engine/store/sql_dialect.h"
#include "tests/support/exact_decimal.h"
#include "tests/support/qstring_printer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(QuerySupport, DateTextsAsTheSettingsHoldThem) {
    // A text without a day stands for the first of its month, so "08/2002" reads as 1 August 2002,
    // and blanks around a text are ignored.
    const QList<QPair<QString, QDate>> cases{
        {"1/1/2000", QDate(2000, 1, 1)},   {"12/31/2002", QDate(2002, 12, 31)}, {" 06/15/2002 ", QDate(2002, 6, 15)},
        {"1/2000", QDate(2000, 1, 1)},     {"08/2002", QDate(2002, 8, 1)},      {"2002-06-01", QDate(2002, 6, 1)},
        {"2002/06/01", QDate(2002, 6, 1)},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(readDateText(text), date) << text.toStdString();
    for (const char* bad : {"", "abc", "13/2002", "2/30/2000", "1/1/00"}) {
        try {
            readDateText(bad);
            // Reached only when nothing was raised; without it a bad text that was accepted would
            // pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch) << bad;
        }
    }
}

TEST(QuerySupport, RoundingHalfToEvenKeepsNull) {
    EXPECT_DOUBLE_EQ(roundHalfEven(0.46876, 4).toDouble(), 0.4688);
    // 2.5 and 3.5 are exact in binary, so both are true ties and go to the even neighbour, 2 and
    // 4.
    EXPECT_DOUBLE_EQ(roundHalfEven(2.5, 0).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(roundHalfEven(3.5, 0).toDouble(), 4.0);
    EXPECT_TRUE(roundHalfEven(QVariant(QMetaType::fromType<double>()), 4).isNull());
}

// Each double rounds as its exact value lies, worked out again in decimal digits.
TEST(QuerySupport, ExactRoundingDecidesHalvesByTheDoublesExactValue) {
    for (const HalfCase& c : FourDecimalHalfCases()) {
        SCOPED_TRACE(c.name);
        // The expected text is itself checked against the exact digits first, so a wrong table
        // entry shows apart from a wrong result of roundExactHalfEven.
        EXPECT_EQ(RoundedExactDecimal(c.value, 4), QString::fromLatin1(c.shown)) << ExactDecimal(c.value).toStdString();
        EXPECT_EQ(roundExactHalfEven(c.value, 4), QString::fromLatin1(c.shown).toDouble());
        EXPECT_EQ(roundExactHalfEven(-c.value, 4), -QString::fromLatin1(c.shown).toDouble());
    }
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // 0.125 and 0.375 are exact doubles and thus real ties at two decimals: one goes down to 0.12,
    // the other up to 0.38. The first double above 2.5 is no tie any more and goes to 3.
    const Case cases[] = {
        {2.5, 0, 2},       {3.5, 0, 4},      {std::nextafter(2.5, 3.0), 0, 3},
        {0.125, 2, 0.12},  {0.375, 2, 0.38}, {1e-30, 4, 0},
        {-1e-30, 4, 0},    {0, 4, 0},        {12345678.0, 4, 12345678.0},
        {1e300, 2, 1e300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundExactHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
    // The comparison above takes -0.0 and 0.0 as equal, so the sign of the zero needs a check of
    // its own.
    EXPECT_FALSE(std::signbit(roundExactHalfEven(-1e-30, 4)));
    EXPECT_THROW(roundExactHalfEven(1.0, 10), AppError);

    // Values of every size: the same result as the decimal digits give.
    std::mt19937_64 random(48);
    // The exponent is drawn evenly, not the value, so small and large sizes come up alike; i % 10
    // runs through 0 to 9 decimals, the last count before the refused 10.
    std::uniform_real_distribution<double> exponent(-6.0, 6.0);
    for (int i = 0; i < 3000; ++i) {
        const double value = std::pow(10.0, exponent(random));
        const int decimals = i % 10;
        ASSERT_EQ(roundExactHalfEven(value, decimals), RoundedExactDecimal(value, decimals).toDouble())
            << ExactDecimal(value).toStdString() << " to " << decimals;
    }
}

TEST(QuerySupport, MonthListBindsOneKeyPerMonth) {
    const MonthList list = monthList({QDate(2002, 6, 1), QDate(2002, 7, 15)});
    EXPECT_EQ(list.placeholders, "?, ?");
    EXPECT_EQ(list.keys, QVariantList({"2002-06", "2002-07"}));
    EXPECT_THROW(monthList({}), AppError);
}

// Runs of consecutive months become one range each, in any order given, a repeat read once.
TEST(QuerySupport, MonthRangesJoinConsecutiveMonths) {
    // A range ends before the first day of the month after its last one, so month lengths do not
    // matter: November 2002 to January 2003 gives 1 November 2002 up to, but without, 1 February
    // 2003.
    const struct {
        QList<QDate> months;
        QString condition;
        QVariantList bounds;
    } cases[] = {
        {{QDate(2002, 6, 15)}, "(d >= ? AND d < ?)", {QDate(2002, 6, 1), QDate(2002, 7, 1)}},
        {{QDate(2002, 11, 1), QDate(2002, 12, 1), QDate(2003, 1, 1)},
         "(d >= ? AND d < ?)",
         {QDate(2002, 11, 1), QDate(2003, 2, 1)}},
        {{QDate(2002, 1, 1), QDate(2002, 7, 1), QDate(2002, 6, 1)},
         "(d >= ? AND d < ?) OR (d >= ? AND d < ?)",
         {QDate(2002, 1, 1), QDate(2002, 2, 1), QDate(2002, 6, 1), QDate(2002, 8, 1)}},
        {{QDate(2002, 6, 1), QDate(2002, 7, 1), QDate(2002, 6, 20)},
         "(d >= ? AND d < ?)",
         {QDate(2002, 6, 1), QDate(2002, 8, 1)}},
    };
    for (const auto& c : cases) {
        const MonthRanges ranges = monthRanges("d", c.months);
        EXPECT_EQ(ranges.condition, c.condition);
        EXPECT_EQ(ranges.bounds, c.bounds);
    }
    EXPECT_THROW(monthRanges("d", {}), AppError);
}

}  // namespace
