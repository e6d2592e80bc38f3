/*
 * Checks a number format along two paths at once: the text a cell shows under it, and the TEXT
 * function given the same value and format. Each value gets one row, with the value in column A,
 * the format in B and the formula in C.
 */
#include "tests/platform/sheet/shown_formats.h"

#include "platform/sheet/cell_format.h"
#include "platform/sheet/sheet_book.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

void ExpectEachShown(const char* format, std::span<const QVariant> values, std::span<const char* const> shown) {
    ASSERT_EQ(values.size(), shown.size()) << format;
    SheetBook book;
    const QString f = QString::fromUtf8(format);
    book.formatRange(1, {1, 1, int(values.size()), 1}, FormatChange{.numberFormat = f});
    for (size_t i = 0; i < values.size(); ++i) {
        const int r = int(i) + 1;
        book.setValue(r, 1, values[i]);
        book.setValue(r, 2, f);
        ASSERT_TRUE(book.setEntry(r, 3, QStringLiteral("=TEXT(A%1,B%1)").arg(r)));
    }
    // Compares only after all rows are filled. A null entry skips the comparison, but its value
    // has still been written and its formula accepted.
    for (size_t i = 0; i < values.size(); ++i) {
        if (!shown[i])
            continue;
        const int r = int(i) + 1;
        const QString expected = QString::fromUtf8(shown[i]);
        EXPECT_EQ(book.text(r, 1), expected) << format << " cell of " << values[i].toString().toStdString();
        EXPECT_EQ(book.text(r, 3), expected) << format << " TEXT of " << values[i].toString().toStdString();
    }
}
