// A book of many formulas computes through its runner, on a copy of its sheets: the book
// reads as it was until the work has ended, and an edit that comes meanwhile has every
// formula computed anew after it.
#include "platform/sheet/sheet_book.h"
#include "tests/support/qstring_printer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kChain = 12'000;

// A1 1, and each cell of column A below it one more than the cell above (B1 reads the
// chain's end), as a file brings them: formulas without values.
void PutChain(SheetBook& book) {
    auto sheet = std::make_unique<SheetData>();
    sheet->name = QStringLiteral("Sheet1");
    sheet->cells.setValue(SheetData::key(1, 1), 1.0);
    for (int row = 2; row <= kChain; ++row)
        sheet->cells.setFormula(SheetData::key(row, 1), QStringLiteral("A%1+1").arg(row - 1));
    sheet->cells.setFormula(SheetData::key(1, 2), QStringLiteral("SUM(A%1:A%1)*2").arg(kChain));
    std::vector<std::unique_ptr<SheetData>> sheets;
    sheets.push_back(std::move(sheet));
    book.setSheets(std::move(sheets), {}, 1);
}

TEST(SheetBookCalculation, ALongChainIsComputedByTheRunnerOnAThreadOfItsOwn) {
    SheetBook book;
    int runs = 0;
    std::atomic<int> steps = 0;
    QVariant a2During;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        ++runs;
        std::atomic<bool> ended = false;
        std::thread beside([&] {
            work([&] { ++steps; });
            ended = true;
        });
        // The windows read the book while the work runs, as they paint it.
        do {
            a2During = book.value(2, 1);
            book.text(1, kChain, 1);
        } while (!ended);
        beside.join();
    });
    PutChain(book);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(book.value(kChain, 1).toDouble(), kChain);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2.0 * kChain);

    steps = 0;
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("5")));
    EXPECT_EQ(runs, 2);
    EXPECT_GT(steps, 3);
    EXPECT_EQ(a2During.toDouble(), 2.0);  // the book as it was while the copy was computed
    // Worked by hand: A(n) = 5 + n - 1.
    EXPECT_EQ(book.value(2, 1).toDouble(), 6.0);
    EXPECT_EQ(book.value(kChain, 1).toDouble(), 5.0 + kChain - 1);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2 * (5.0 + kChain - 1));

    // Below the chain's start only the cells under it change.
    ASSERT_TRUE(book.setEntry(kChain - 1, 1, QStringLiteral("0")));
    EXPECT_EQ(book.value(kChain, 1).toDouble(), 1.0);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2.0);
    EXPECT_EQ(book.value(kChain - 2, 1).toDouble(), 5.0 + kChain - 3);
}

TEST(SheetBookCalculation, AnEntryWhileTheRunnerComputesHasEveryFormulaComputedAfter) {
    SheetBook book;
    PutChain(book);
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        // The first run hears an entry into A1 in the middle (a sheet writer, say).
        bool entered = ++runs > 1;
        work([&] {
            if (!entered) {
                entered = true;
                EXPECT_TRUE(book.setEntry(1, 1, QStringLiteral("10")));
            }
        });
    });
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("5")));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(book.value(1, 1).toDouble(), 10.0);
    EXPECT_EQ(book.value(2, 1).toDouble(), 11.0);
    EXPECT_EQ(book.value(kChain, 1).toDouble(), 10.0 + kChain - 1);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2 * (10.0 + kChain - 1));
}

// A book of fewer formulas computes at once, without its runner.
TEST(SheetBookCalculation, AShortBookComputesAtOnce) {
    SheetBook book;
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        ++runs;
        work([] {});
    });
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("2")));
    ASSERT_TRUE(book.setEntry(2, 1, QStringLiteral("=A1*3")));
    EXPECT_EQ(book.value(2, 1).toDouble(), 6.0);
    EXPECT_EQ(runs, 0);
}

}  // namespace
