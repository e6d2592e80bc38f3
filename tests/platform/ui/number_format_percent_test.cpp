#include "platform/ui/number_format.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// The "% Change" column of the price history shows ratios as hundredths.
TEST(NumberFormatPercent, ShowsRatiosAsHundredthsWithTheSign) {
    EXPECT_EQ(FormatNumber(0.2, QStringLiteral("#.##%")), QStringLiteral("20%"));
    EXPECT_EQ(FormatNumber(-0.25, QStringLiteral("#.##%")), QStringLiteral("-25%"));
    EXPECT_EQ(FormatNumber(0.0526315789473684, QStringLiteral("#.##%")), QStringLiteral("5.26%"));
    EXPECT_EQ(FormatNumber(0.5, QStringLiteral("0.00%")), QStringLiteral("50.00%"));
}

}  // namespace
