// A book of many formulas computes through its runner, on a copy of what its formulas read
// of its sheets: the book reads as it was until the work has ended, a cell edited meanwhile
// is computed after it with what depends on it, and lines inserted meanwhile have every
// formula computed anew.
#include "platform/sheet/sheet_book.h"
#include "tests/support/qstring_printer.h"

#include <atomic>
#include <functional>
#include <future>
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

// A book of the 1904 date system computes beside the windows in its own days, on the work's
// thread and afterwards: the whole copy after an open, the copy of what its formulas read
// (a name among what they read), a cell written meanwhile, and every formula anew after
// rows inserted meanwhile, which move the name. Calc holds the chain, B1 YEAR(Day) with
// Day = Data!$A$1, B2 Data!A1-DATE(2024,1,1), B3 TEXT(Data!A1+1,"yyyy-mm-dd"); Data holds
// 2024-01-31 in A1 (43860 in 1904 days: 45322 - 1462) and 20,000 notes no formula reads.
// Worked by hand: 2024-03-01 is 43890; in the days of 1900 B1 would read 2020, B2 -1402.
TEST(SheetBookCalculation, A1904BookComputesBesideInItsOwnDays) {
    struct Case {
        const char* what;
        bool chainFirst;  // the edit sets Calc!A1 to 5, and Data's date is written meanwhile
        bool rowsMeanwhile;
    };
    for (const Case& c : {Case{"an edit of the date", false, false}, Case{"the date written meanwhile", true, false},
                          Case{"a row inserted above the date meanwhile", true, true}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<SheetData>> sheets;
        for (const char* name : {"Calc", "Data"}) {
            sheets.push_back(std::make_unique<SheetData>());
            sheets.back()->name = QString::fromLatin1(name);
        }
        SheetData& calc = *sheets[0];
        calc.cells.setValue(SheetData::key(1, 1), 1.0);
        for (int row = 2; row <= kChain; ++row)
            calc.cells.setFormula(SheetData::key(row, 1), QStringLiteral("A%1+1").arg(row - 1));
        calc.cells.setFormula(SheetData::key(1, 2), QStringLiteral("YEAR(Day)"));
        calc.cells.setFormula(SheetData::key(2, 2), QStringLiteral("Data!A1-DATE(2024,1,1)"));
        calc.cells.setFormula(SheetData::key(3, 2), QStringLiteral("TEXT(Data!A1+1,\"yyyy-mm-dd\")"));
        sheets[1]->cells.setValue(SheetData::key(1, 1), 43860.0);
        for (int row = 1; row <= 20'000; ++row)
            sheets[1]->cells.setValue(SheetData::key(row, 3), QStringLiteral("note %1").arg(row));

        SheetBook book;
        book.setFileParts(BookFileParts{true, {DefinedBookName{QStringLiteral("Day"), QStringLiteral("Data!$A$1")}}});
        std::function<void()> meanwhile;  // run on this thread while the work stands at its second step
        std::vector<int> steps;
        book.setCalculationRunner([&](const SheetBook::CalculationWork& work) {
            const std::function<void()> edit = std::exchange(meanwhile, {});
            steps.push_back(0);
            std::promise<void> standing, goOn;
            std::atomic<bool> stood = false;
            std::thread beside([&] {
                work([&] {
                    if (++steps.back() == 2 && edit) {
                        stood = true;
                        standing.set_value();
                        goOn.get_future().wait();
                    }
                });
                if (!stood.exchange(true))
                    standing.set_value();
            });
            standing.get_future().wait();
            if (edit)
                edit();
            goOn.set_value();
            beside.join();
        });
        book.setSheets(std::move(sheets), {}, 1);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(book.value(1, 1, 2).toDouble(), 2024.0);
        EXPECT_EQ(book.value(1, 2, 2).toDouble(), 30.0);
        EXPECT_EQ(book.value(1, 3, 2).toString(), QStringLiteral("2024-02-01"));

        int dateRow = 1;
        if (!c.chainFirst) {
            ASSERT_TRUE(book.setValue(2, 1, 1, 43890.0));
            ASSERT_EQ(steps.size(), 2u);
            // Calc's cells and Data!A1, none of the notes.
            EXPECT_EQ(book.cellsCopiedBeside(), kChain + 3 + 1);
        } else {
            meanwhile = [&] {
                const SheetBook::ProgramWriting writing(book);
                if (c.rowsMeanwhile) {
                    book.setActiveSheet(2);
                    EXPECT_TRUE(book.setSelection(1, 1, 1, 1));
                    EXPECT_TRUE(book.insertCells(ShiftKind::Rows));
                    book.setActiveSheet(1);
                    dateRow = 2;
                }
                EXPECT_TRUE(book.setValue(2, dateRow, 1, 43890.0));
            };
            ASSERT_TRUE(book.setValue(1, 1, 1, 5.0));
            ASSERT_EQ(steps.size(), 3u);
            if (c.rowsMeanwhile) {
                EXPECT_EQ(book.fileParts().names.value(0).reference, QStringLiteral("Data!$A$2"));
                EXPECT_EQ(book.formula(1, 2, 2), QStringLiteral("Data!A2-DATE(2024,1,1)"));
            } else {
                EXPECT_LE(steps[2], 1);  // only the date's readers after the work
            }
            EXPECT_EQ(book.value(1, kChain, 1).toDouble(), 5.0 + kChain - 1);
        }
        EXPECT_EQ(book.value(2, dateRow, 1).toDouble(), 43890.0);
        EXPECT_EQ(book.value(1, 1, 2).toDouble(), 2024.0);
        EXPECT_EQ(book.value(1, 2, 2).toDouble(), 60.0);
        EXPECT_EQ(book.value(1, 3, 2).toString(), QStringLiteral("2024-03-02"));
        EXPECT_EQ(book.text(1, 3, 2), QStringLiteral("2024-03-02"));
    }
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
