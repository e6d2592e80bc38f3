// Entries typed into a cell as a spreadsheet reads them: dates in the forms the worksheet
// reads, times, percentages and numbers with thousands separators are numbers, shown as
// typed under the number format they set; other texts stay texts. The serial numbers are
// worked out by hand (1 January 2024 is day 45292).
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

struct Typed {
    const char* entry;
    QVariant value;  // a double for a number, a QString for a text
    QString shown;   // what the cell shows
    QString format;  // the number format the cell takes
    QString back;    // what the cell's editor and the formula bar show again
};

TEST(SheetTypedEntries, DatesTimesPercentagesAndGroupedNumbersAreNumbersShownAsTyped) {
    const QString general = QStringLiteral("General");
    const QList<Typed> cases = {
        {"2024-01-05", 45296.0, "2024-01-05", "yyyy-mm-dd", "2024-01-05"},
        {"2024/1/15", 45306.0, "2024/1/15", "yyyy/m/dd", "2024/1/15"},
        {"12/25/2024", 45651.0, "12/25/2024", "mm/dd/yyyy", "12/25/2024"},
        {"1/5/2024", 45296.0, "1/5/2024", "m/d/yyyy", "1/5/2024"},
        {"15-Jan-2024", 45306.0, "15-Jan-2024", "dd-mmm-yyyy", "15-Jan-2024"},
        {"Jan 15, 2024", 45306.0, "Jan 15, 2024", "mmm dd, yyyy", "Jan 15, 2024"},
        {"18:30", 18.5 / 24, "18:30", "hh:mm", "18:30"},
        {"6:30:45 PM", 66645.0 / 86400, "6:30:45 PM", "h:mm:ss AM/PM", "6:30:45 PM"},
        {"25:30", 25.5 / 24, "25:30", "[h]:mm", "25:30"},
        {"2024-01-15 18:30", 45306 + 18.5 / 24, "2024-01-15 18:30", "yyyy-mm-dd hh:mm", "2024-01-15 18:30"},
        {"12%", 0.12, "12%", "0%", "12%"},
        {"12.5%", 0.125, "12.5%", "0.0%", "12.5%"},
        {"-3%", -0.03, "-3%", "0%", "-3%"},
        {"1,234", 1234.0, "1,234", "#,##0", "1234"},
        {"1,234,567.89", 1234567.89, "1,234,567.89", "#,##0.00", "1234567.89"},
        {"-1,234.5", -1234.5, "-1,234.5", "#,##0.0", "-1234.5"},
        {"1.5E+3", 1500.0, "1.50E+03", "0.00E+00", "1.50E+03"},
        {"2.5", 2.5, "2.5", general, "2.5"},
        {"007", 7.0, "7", general, "7"},
        {"Rice", QStringLiteral("Rice"), "Rice", general, "Rice"},
        {"12 kg", QStringLiteral("12 kg"), "12 kg", general, "12 kg"},
        {"1,23", QStringLiteral("1,23"), "1,23", general, "1,23"},
        {"2024-13-45", QStringLiteral("2024-13-45"), "2024-13-45", general, "2024-13-45"},
        {"'2024-01-05", QStringLiteral("2024-01-05"), "2024-01-05", general, "'2024-01-05"},
        {"abc%", QStringLiteral("abc%"), "abc%", general, "abc%"},
        {"1/2", QStringLiteral("1/2"), "1/2", general, "1/2"},
    };
    SheetBook book;
    int row = 0;
    for (const Typed& c : cases) {
        ++row;
        ASSERT_TRUE(book.setEntry(row, 1, QString::fromLatin1(c.entry))) << c.entry;
        const QVariant v = book.value(row, 1);
        if (c.value.typeId() == QMetaType::Double) {
            ASSERT_EQ(v.typeId(), QMetaType::Double) << c.entry;
            EXPECT_NEAR(v.toDouble(), c.value.toDouble(), 1e-9) << c.entry;
        } else {
            EXPECT_EQ(v, c.value) << c.entry;
        }
        EXPECT_EQ(book.text(row, 1), c.shown) << c.entry;
        EXPECT_EQ(book.format(row, 1).numberFormat.isEmpty() ? general : book.format(row, 1).numberFormat, c.format)
            << c.entry;
        EXPECT_EQ(book.entry(row, 1), c.back) << c.entry;
        // What a formula reads of it.
        ASSERT_TRUE(book.setEntry(row, 2, QStringLiteral("=ISNUMBER(A%1)").arg(row)));
        EXPECT_EQ(book.text(row, 2), c.value.typeId() == QMetaType::Double ? "TRUE" : "FALSE") << c.entry;
        // Typed again from what the editor shows, the cell stays as it is.
        ASSERT_TRUE(book.setEntry(row, 1, book.entry(row, 1))) << c.entry;
        EXPECT_EQ(book.value(row, 1), v) << c.entry;
        EXPECT_EQ(book.text(row, 1), c.shown) << c.entry;
    }

    // A cell formatted beforehand keeps its format.
    book.formatRange(1, {40, 1, 40, 1}, FormatChange{.numberFormat = QStringLiteral("0.000")});
    ASSERT_TRUE(book.setEntry(40, 1, QStringLiteral("12%")));
    EXPECT_EQ(book.text(40, 1), QStringLiteral("0.120"));
}

}  // namespace
