#include "engine/queries/query_support.h"

#include <gtest/gtest.h>

namespace {

TEST(QuerySupport, DateTextsAsTheSettingsHoldThem) {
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
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch) << bad;
        }
    }
}

TEST(QuerySupport, RoundingHalfToEvenKeepsNull) {
    EXPECT_DOUBLE_EQ(roundHalfEven(0.46876, 4).toDouble(), 0.4688);
    EXPECT_DOUBLE_EQ(roundHalfEven(2.5, 0).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(roundHalfEven(3.5, 0).toDouble(), 4.0);
    EXPECT_TRUE(roundHalfEven(QVariant(QMetaType::fromType<double>()), 4).isNull());
}

TEST(QuerySupport, MonthListBindsOneKeyPerMonth) {
    const MonthList list = monthList({QDate(2002, 6, 1), QDate(2002, 7, 15)});
    EXPECT_EQ(list.placeholders, "?, ?");
    EXPECT_EQ(list.keys, QVariantList({"2002-06", "2002-07"}));
    EXPECT_THROW(monthList({}), AppError);
}

}  // namespace
