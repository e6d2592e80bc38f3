// Sheets deleted, renamed and inserted, rows inserted and columns deleted: every formula
// whose inputs change with them shows its new value at once, though its text stays the
// same, and a Save As writes that value, as openpyxl reads it back. The values are worked
// out by hand.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One check: a sheet by name, a cell in A1 form and the text it shows, so a boolean is "TRUE" and
// an error would be its code.
struct ShownAfter {
    const char* sheet;
    const char* cell;
    QString shown;
};

// Reads through the const book by sheet index, so checking neither edits a cell nor changes the
// active sheet. A failed ASSERT here leaves only this helper; the test itself goes on.
void ExpectShownAfter(const SheetBook& book, const QList<ShownAfter>& cells, const char* after) {
    for (const ShownAfter& e : cells) {
        int row = 0, col = 0;
        ASSERT_TRUE(CellAddress::ParseCellRef(QString::fromLatin1(e.cell), &row, &col));
        const int sheet = book.sheetIndex(QString::fromLatin1(e.sheet));
        // Sheets count from 1, and 0 means that no sheet has this name.
        ASSERT_NE(sheet, 0) << e.sheet;
        EXPECT_EQ(book.text(sheet, row, col), e.shown) << e.sheet << "!" << e.cell << " after " << after;
    }
}

// Each step edits the book the previous one left, so the expected values depend on this order.
TEST(SheetStructureValues, FormulasShowTheirNewValuesAtOnceAndASaveWritesThem) {
    SheetBook book;
    ASSERT_TRUE(book.insertSheets(2, 3));  // Sheet2, Sheet3, Sheet4
    ASSERT_TRUE(book.setSheetName(4, QStringLiteral("Lines")));
    // One decimal digit for each sheet, so the sum tells which sheets it took in: 111 is all
    // three, 101 is without the middle one.
    for (const auto& [sheet, value] : {std::pair{1, 1.0}, {2, 10.0}, {3, 100.0}})
        ASSERT_TRUE(book.setValue(sheet, 3, 1, value));
    book.setActiveSheet(1);
    ASSERT_TRUE(book.setEntry(1, 2, QStringLiteral("=SUM(Sheet1:Sheet3!A3)")));
    // The sheet name sits inside a text, so no reference changes with the sheets; the result turns
    // only on whether a sheet of that name exists at the moment.
    ASSERT_TRUE(book.setEntry(2, 2, QStringLiteral("=ISREF(INDIRECT(\"Data!A1\"))")));
    ASSERT_TRUE(book.setEntry(3, 2, QStringLiteral("=ISREF(INDIRECT(\"Sheet2!A1\"))")));
    book.setActiveSheet(4);
    ASSERT_TRUE(book.setEntry(3, 1, QStringLiteral("7")));
    ASSERT_TRUE(book.setEntry(5, 5, QStringLiteral("=ROW()")));
    ASSERT_TRUE(book.setEntry(8, 5, QStringLiteral("=COLUMN()")));
    // Picks the third cell of column A by position, so it reads whatever stands in A3 after rows
    // move.
    ASSERT_TRUE(book.setEntry(1, 6, QStringLiteral("=INDEX(A:A,3)")));
    ExpectShownAfter(book,
                     {{"Sheet1", "B1", "111"},
                      {"Sheet1", "B2", "FALSE"},
                      {"Sheet1", "B3", "TRUE"},
                      {"Lines", "E5", "5"},
                      {"Lines", "E8", "5"},
                      {"Lines", "F1", "7"}},
                     "typing");

    book.setActiveSheet(2);
    ASSERT_TRUE(book.deleteSelectedSheets());
    ExpectShownAfter(book, {{"Sheet1", "B1", "101"}, {"Sheet1", "B3", "FALSE"}}, "Sheet2 deleted");

    // Deleting Sheet2 shifted the later sheets down by one, hence the lookup by name.
    ASSERT_TRUE(book.setSheetName(book.sheetIndex(QStringLiteral("Sheet3")), QStringLiteral("Data")));
    ExpectShownAfter(book, {{"Sheet1", "B1", "101"}, {"Sheet1", "B2", "TRUE"}}, "Sheet3 renamed Data");

    // The name Sheet2 is free again, so the new sheet takes it and B3 finds it. It stands outside
    // the span B1 sums.
    ASSERT_TRUE(book.insertSheets(book.sheetCount() + 1, 1));  // Sheet2 again, at the end
    ExpectShownAfter(book, {{"Sheet1", "B3", "TRUE"}}, "a sheet inserted");

    book.setActiveSheet(book.sheetIndex(QStringLiteral("Lines")));
    // The 7 moves from A3 to A4 and A3 is now empty, so INDEX gives 0. ROW moves from E5 to E6 and
    // grows to 6; COLUMN stays in column E.
    ASSERT_TRUE(book.insertRange({1, 1, 1, CellAddress::MaxCol}, ShiftKind::Rows));
    ExpectShownAfter(book, {{"Lines", "E6", "6"}, {"Lines", "E9", "5"}, {"Lines", "F2", "0"}}, "a row inserted");

    // Columns D onwards shift left: COLUMN goes from E9 to D9 and drops from 5 to 4, while ROW
    // keeps its 6.
    ASSERT_TRUE(book.deleteRange({1, 3, CellAddress::MaxRow, 3}, ShiftKind::Columns));
    ExpectShownAfter(book, {{"Lines", "D6", "6"}, {"Lines", "D9", "4"}, {"Lines", "E2", "0"}}, "column C deleted");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("structure.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    // With data_only openpyxl returns the values stored beside the formulas and computes nothing
    // itself, so these are the ones the save wrote.
    const QJsonObject read =
        RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                                     "cells = [('Sheet1', 'B1'), ('Sheet1', 'B2'), ('Sheet1', 'B3'),\n"
                                     "         ('Lines', 'D6'), ('Lines', 'D9'), ('Lines', 'E2')]\n"
                                     "print(json.dumps({s + '!' + c: str(wb[s][c].value) "
                                     "for s, c in cells}))\n"),
                      {path})
            .object();
    EXPECT_EQ(read.value("Sheet1!B1").toString(), "101");
    // Python's str() of a stored boolean gives "True"; a formula saved without a value would read
    // "None".
    EXPECT_EQ(read.value("Sheet1!B2").toString(), "True");
    EXPECT_EQ(read.value("Sheet1!B3").toString(), "True");
    EXPECT_EQ(read.value("Lines!D6").toString(), "6");
    EXPECT_EQ(read.value("Lines!D9").toString(), "4");
    EXPECT_EQ(read.value("Lines!E2").toString(), "0");
}

}  // namespace
