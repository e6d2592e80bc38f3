// A book of many formulas computes through its runner, on a copy of what its formulas read
// of its sheets: the book reads as it was until the work has ended, a cell edited meanwhile
// is computed after it with what depends on it, and lines inserted meanwhile have every
// formula computed anew.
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

TEST(SheetBookCalculation, ACellWrittenWhileTheRunnerComputesIsComputedAfter) {
    SheetBook book;
    PutChain(book);
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        // The first run hears a sheet writer write 10 into A1 in the middle.
        bool entered = ++runs > 1;
        work([&] {
            if (!entered) {
                entered = true;
                const SheetBook::ProgramWriting writing(book);
                EXPECT_TRUE(book.setValue(1, 1, 10.0));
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

// A cell written meanwhile near the chain's end: the work's values stand, and what follows
// is only that cell's readers, not every formula again.
TEST(SheetBookCalculation, ACellWrittenMeanwhileDoesNotStartTheBookAgain) {
    SheetBook book;
    PutChain(book);
    int runs = 0;
    std::vector<int> steps;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        const bool first = ++runs == 1;
        steps.push_back(0);
        work([&] {
            if (++steps.back() == 2 && first) {
                const SheetBook::ProgramWriting writing(book);
                EXPECT_TRUE(book.setValue(kChain - 1, 1, 0.0));
            }
        });
    });
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("5")));
    ASSERT_EQ(runs, 2);
    // The first run walked, ordered and computed 12,000 formulas, a step each 1,024; the
    // second two of them.
    EXPECT_GT(steps[0], 10);
    EXPECT_LE(steps[1], 1);
    // Worked by hand: A(n) = 5 + n - 1 above the cell written, 0 + 1 below it.
    EXPECT_EQ(book.value(kChain - 2, 1).toDouble(), 5.0 + kChain - 3);
    EXPECT_EQ(book.value(kChain - 1, 1).toDouble(), 0.0);
    EXPECT_EQ(book.value(kChain, 1).toDouble(), 1.0);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2.0);
}

// Rows inserted meanwhile move the cells the work computed: every formula anew.
TEST(SheetBookCalculation, RowsInsertedMeanwhileHaveEveryFormulaComputedAnew) {
    SheetBook book;
    PutChain(book);
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        bool inserted = ++runs > 1;
        work([&] {
            if (!inserted) {
                inserted = true;
                const SheetBook::ProgramWriting writing(book);
                EXPECT_TRUE(book.setSelection(1, 1, 1, 1));
                EXPECT_TRUE(book.insertCells(ShiftKind::Rows));
                EXPECT_TRUE(book.setValue(1, 1, 7.0));
            }
        });
    });
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("5")));
    EXPECT_EQ(runs, 2);
    // A1 7 above the chain, which now starts at A2 with 5 and reads A1 nowhere.
    EXPECT_EQ(book.value(1, 1).toDouble(), 7.0);
    EXPECT_EQ(book.value(2, 1).toDouble(), 5.0);
    EXPECT_EQ(book.value(kChain + 1, 1).toDouble(), 5.0 + kChain - 1);
    EXPECT_EQ(book.formula(1, 2, 2), QStringLiteral("SUM(A%1:A%1)*2").arg(kChain + 1));
    EXPECT_EQ(book.value(2, 2).toDouble(), 2 * (5.0 + kChain - 1));
}

// A book put in the place of the one computed meanwhile (a file's, a table a writer starts
// afresh) keeps its own values, none of the work's, and its formulas compute by its own
// sheets afterwards.
TEST(SheetBookCalculation, ABookPutInItsPlaceMeanwhileKeepsItsOwnValues) {
    SheetBook book;
    PutChain(book);
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        bool replaced = ++runs > 1;
        work([&] {
            if (replaced)
                return;
            replaced = true;
            auto sheet = std::make_unique<SheetData>();
            sheet->name = QStringLiteral("Other");
            sheet->cells.setValue(SheetData::key(1, 1), 1.0);
            sheet->cells.set(SheetData::key(2, 1), CellData{100.0, NoFormat, QStringLiteral("Other!A1*100")});
            std::vector<std::unique_ptr<SheetData>> sheets;
            sheets.push_back(std::move(sheet));
            const SheetBook::ProgramWriting writing(book);
            book.setSheets(std::move(sheets), {}, 1);
        });
    });
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("5")));
    EXPECT_EQ(book.sheetName(1), QStringLiteral("Other"));
    EXPECT_EQ(book.value(1, 1).toDouble(), 1.0);
    EXPECT_EQ(book.value(2, 1).toDouble(), 100.0);
    EXPECT_FALSE(book.value(3, 1).isValid());
    ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("2")));
    EXPECT_EQ(book.value(2, 1).toDouble(), 200.0);
}

// After an edit, the work gets what the formulas read: the formulas' sheet, the block of
// the data sheet they sum, and nothing of a sheet no formula reads.
TEST(SheetBookCalculation, TheWorkCopiesOnlyWhatTheFormulasRead) {
    std::vector<std::unique_ptr<SheetData>> sheets;
    for (const char* name : {"Calc", "Data", "Notes"}) {
        sheets.push_back(std::make_unique<SheetData>());
        sheets.back()->name = QString::fromLatin1(name);
    }
    SheetData& calc = *sheets[0];
    SheetData& data = *sheets[1];
    SheetData& notes = *sheets[2];
    for (int row = 1; row <= 20'000; ++row)
        data.cells.setValue(SheetData::key(row, 1), double(row));
    for (int row = 1; row <= 30'000; ++row)
        notes.cells.setValue(SheetData::key(row, 1), QStringLiteral("note %1").arg(row));
    calc.cells.setFormula(SheetData::key(1, 1), QStringLiteral("SUM(Data!A1:A10)"));
    for (int row = 2; row <= kChain; ++row)
        calc.cells.setFormula(SheetData::key(row, 1), QStringLiteral("A%1+1").arg(row - 1));
    SheetBook book;
    int runs = 0;
    book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
        ++runs;
        work([] {});
    });
    book.setSheets(std::move(sheets), {}, 1);
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(book.value(1, kChain, 1).toDouble(), 55.0 + kChain - 1);  // 1 + ... + 10, then one more a row

    ASSERT_TRUE(book.setValue(2, 5, 1, 105.0));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(book.cellsCopiedBeside(), kChain + 10);
    EXPECT_EQ(book.value(1, kChain, 1).toDouble(), 155.0 + kChain - 1);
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
