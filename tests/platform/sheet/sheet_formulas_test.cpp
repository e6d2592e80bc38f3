#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/qstring_printer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Shown {
    const char* cell;
    QString text;
};

void ExpectShown(const SheetBook& book, int sheet, const QList<Shown>& cases, const char* when) {
    for (const Shown& c : cases) {
        int row = 0, col = 0;
        ASSERT_TRUE(CellAddress::ParseCellRef(QString::fromLatin1(c.cell), &row, &col));
        EXPECT_EQ(book.text(sheet, row, col), c.text) << c.cell << " " << when;
    }
}

void Type(SheetBook& book, const char* cell, const QString& entry) {
    int row = 0, col = 0;
    ASSERT_TRUE(CellAddress::ParseCellRef(QString::fromLatin1(cell), &row, &col));
    ASSERT_TRUE(book.setEntry(row, col, entry)) << cell;
}

}  // namespace

// The values are worked out by hand from the inputs. A function the worksheet does not
// compute shows "#NAME?", and so does a formula that cannot be read (cut short, or
// reaching into another workbook).
TEST(SheetFormulas, FormulasShowTheirValuesAndFollowTheirInputs) {
    SheetBook book;
    book.insertSheets(2, 1);
    book.setValue(2, 1, 1, 10.0);  // Sheet2!A1
    Type(book, "A1", "2");
    Type(book, "A2", "3");
    Type(book, "A3", "5");
    Type(book, "B1", "Rice");
    const QList<std::pair<const char*, QString>> formulas = {
        {"D1", "=A1*A2+A3/5"},
        {"D2", "=SUM(A1:A3)"},
        {"D3", "=AVERAGE(A1:A3)"},
        {"D4", "=ROUND(A3/3,2)"},
        {"D5", "=IF(SUM(A1:A3)>9,\"big\",\"small\")"},
        {"D6", "=B1&\" \"&A1"},
        {"D7", "=sheet2!A1*2"},
        {"D8", "=1/0"},
        {"D9", "=D10+1"},
        {"D10", "=D9+1"},
        {"D11", "=MAX(A1,A2)-MIN(A2,A3)"},
        {"D12", "=D1*2"},
        {"D13", "=FOO(1)"},
        {"D14", "=MAX(A1:A3)-MIN(A2:A3)"},
        {"D15", "=SUM("},
        {"D16", "=[1]Other!A1"},
    };
    for (const auto& [cell, entry] : formulas)
        Type(book, cell, entry);
    ExpectShown(book, 1,
                {{"D1", "7"},
                 {"D2", "10"},
                 {"D3", "3.33333333333333"},
                 {"D4", "1.67"},
                 {"D5", "big"},
                 {"D6", "Rice 2"},
                 {"D7", "20"},
                 {"D8", "#DIV/0!"},
                 {"D9", "Err:522"},
                 {"D10", "Err:522"},
                 {"D11", "0"},
                 {"D12", "14"},
                 {"D13", "#NAME?"},
                 {"D14", "2"},
                 {"D15", "#NAME?"},
                 {"D16", "#NAME?"}},
                "typed");
    // The entry is the formula; the value is the computed one.
    EXPECT_EQ(book.entry(1, 4), QStringLiteral("=A1*A2+A3/5"));
    EXPECT_EQ(book.value(1, 4), QVariant(7.0));
    EXPECT_TRUE(IsErrorValue(book.value(8, 4)));

    Type(book, "A1", "4");
    Type(book, "A3", "1");
    book.setValue(2, 1, 1, 0.5);
    ExpectShown(book, 1,
                {{"D1", "12.2"},
                 {"D2", "8"},
                 {"D3", "2.66666666666667"},
                 {"D4", "0.33"},
                 {"D5", "small"},
                 {"D6", "Rice 4"},
                 {"D7", "1"},
                 {"D11", "3"},
                 {"D12", "24.4"},
                 {"D14", "3"}},
                "after the inputs changed");

    // Breaking the circle computes both again.
    Type(book, "D10", "1");
    ExpectShown(book, 1, {{"D9", "2"}, {"D10", "1"}}, "circle broken");
}

TEST(SheetFormulas, ReferencesFollowInsertedAndDeletedLinesAndSheets) {
    SheetBook book;
    book.insertSheets(2, 1);
    book.setFormula(2, 1, 1, QStringLiteral("Sheet1!A1+1"));
    Type(book, "A1", "5");
    Type(book, "A3", "=A1*2");
    Type(book, "C1", "=SUM(A1:B1)");
    EXPECT_EQ(book.text(2, 1, 1), QStringLiteral("6"));

    // A row above the referenced cell: every reference follows it, on both sheets.
    ASSERT_TRUE(book.insertRange(CellRange::parse(u"1:1"), ShiftKind::Rows));
    EXPECT_EQ(book.entry(4, 1), QStringLiteral("=A2*2"));
    EXPECT_EQ(book.text(4, 1), QStringLiteral("10"));
    EXPECT_EQ(book.formula(2, 1, 1), QStringLiteral("Sheet1!A2+1"));
    Type(book, "A2", "6");
    EXPECT_EQ(book.text(4, 1), QStringLiteral("12"));
    EXPECT_EQ(book.text(2, 1, 1), QStringLiteral("7"));

    // A column inside the summed range widens it.
    ASSERT_TRUE(book.insertRange(CellRange::parse(u"B:B"), ShiftKind::Columns));
    EXPECT_EQ(book.entry(2, 4), QStringLiteral("=SUM(A2:C2)"));
    EXPECT_EQ(book.text(2, 4), QStringLiteral("6"));

    // Renaming the sheet renames it in the references; deleting the referenced row
    // leaves "#REF!".
    ASSERT_TRUE(book.setSheetName(1, QStringLiteral("Item weights")));
    EXPECT_EQ(book.formula(2, 1, 1), QStringLiteral("'Item weights'!A2+1"));
    EXPECT_EQ(book.text(2, 1, 1), QStringLiteral("7"));
    ASSERT_TRUE(book.deleteRange(CellRange::parse(u"2:2"), ShiftKind::Rows));
    EXPECT_EQ(book.entry(3, 1), QStringLiteral("=#REF!*2"));
    EXPECT_EQ(book.text(3, 1), QStringLiteral("#REF!"));
    EXPECT_EQ(book.text(2, 1, 1), QStringLiteral("#REF!"));

    // Deleting the sheet itself.
    Type(book, "A1", "1");
    book.setFormula(2, 1, 1, QStringLiteral("'Item weights'!A1*3"));
    EXPECT_EQ(book.text(2, 1, 1), QStringLiteral("3"));
    book.setActiveSheet(1);
    ASSERT_TRUE(book.deleteSelectedSheets());
    EXPECT_EQ(book.formula(1, 1, 1), QStringLiteral("#REF!*3"));
    EXPECT_EQ(book.text(1, 1, 1), QStringLiteral("#REF!"));
}

TEST(SheetFormulas, FillAndSortMoveFormulasAsCopies) {
    SheetBook book;
    Type(book, "A1", "1");
    Type(book, "A2", "2");
    Type(book, "A3", "3");
    Type(book, "B1", "=A1*10+$A$1");
    book.setSelection(1, 2, 3, 2);
    ASSERT_TRUE(book.fillDown());
    EXPECT_EQ(book.entry(3, 2), QStringLiteral("=A3*10+$A$1"));
    EXPECT_EQ(book.text(3, 2), QStringLiteral("31"));
    // Descending on column A: the row of 3 comes first with its formula.
    ASSERT_TRUE(book.sort(1, 1, 3, 2, -1));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("3"));
    EXPECT_EQ(book.entry(1, 2), QStringLiteral("=A1*10+$A$1"));
    // $A$1 now holds 3: every row's value follows.
    EXPECT_EQ(book.text(1, 2), QStringLiteral("33"));
    EXPECT_EQ(book.text(2, 2), QStringLiteral("23"));
    EXPECT_EQ(book.text(3, 2), QStringLiteral("13"));
}

TEST(SheetFormulas, ValuesOverFormulasAndFindingThem) {
    SheetBook book;
    Type(book, "A1", "4");
    Type(book, "B1", "=A1/2");
    // A text that reads as a formula is entered behind an apostrophe.
    book.setText(1, 3, QStringLiteral("=A1"));
    EXPECT_EQ(book.entry(1, 3), QStringLiteral("'=A1"));
    EXPECT_EQ(book.value(1, 3), QVariant(QStringLiteral("=A1")));
    // Find and replace work on the formula.
    int row = 1, col = 1;
    ASSERT_TRUE(book.find(QStringLiteral("A1/"), {}, &row, &col));
    EXPECT_EQ(CellAddress::CellRef(row, col), QStringLiteral("B1"));
    ASSERT_TRUE(book.replaceIn(1, 2, QStringLiteral("/2"), QStringLiteral("/4"), {}));
    EXPECT_EQ(book.entry(1, 2), QStringLiteral("=A1/4"));
    EXPECT_EQ(book.value(1, 2), QVariant(1.0));
    // The block copied out holds values; a value typed over a formula replaces it.
    EXPECT_EQ(book.copyToArray(1, 1, 1, 1, 2), (QList<QVariantList>{{4.0, 1.0}}));
    Type(book, "B1", "7");
    EXPECT_TRUE(book.formula(1, 1, 2).isEmpty());
    Type(book, "A1", "8");
    EXPECT_EQ(book.value(1, 2), QVariant(7.0));
    // Clearing the contents removes the formula with its value.
    Type(book, "B1", "=A1");
    book.setSelection(QStringLiteral("B1"));
    ASSERT_TRUE(book.clearSelection(ClearKind::Contents));
    EXPECT_TRUE(book.formula(1, 1, 2).isEmpty());
    EXPECT_FALSE(book.value(1, 2).isValid());
}

TEST(SheetFormulas, EveryCalculationEndsWithItsSignal) {
    SheetBook book;
    QSignalSpy ended(&book, &SheetBook::recalculated);
    book.recalc();
    EXPECT_EQ(ended.count(), 1);  // also with nothing to compute
    Type(book, "A1", "2");
    EXPECT_EQ(ended.count(), 1);  // a value with no formula computes nothing
    Type(book, "B1", "=A1*3");
    EXPECT_EQ(ended.count(), 2);
    Type(book, "A1", "5");
    EXPECT_EQ(ended.count(), 3);
    EXPECT_EQ(book.text(1, 2), QStringLiteral("15"));
    book.recalc();
    EXPECT_EQ(ended.count(), 4);
    EXPECT_EQ(book.text(1, 2), QStringLiteral("15"));
}

// A reference across a run of sheets reads the same cells of every sheet of the run,
// from the one first in the book, whichever end is written first: a sheet put into the run
// counts, a sheet renamed keeps its place in it, an end deleted breaks it. A workbook
// saved and read again keeps it. Sums worked out by hand.
TEST(SheetFormulas, AReferenceAcrossSheetsSumsEachSheetOfTheRun) {
    SheetBook book;
    book.insertSheets(2, 3);  // Sheet1 to Sheet4
    for (int sheet = 2; sheet <= 4; ++sheet)
        ASSERT_TRUE(book.setValue(sheet, 3, 1, double(sheet * 10)));  // A3: 20, 30, 40
    ASSERT_TRUE(book.setFormula(1, 1, 1, QStringLiteral("SUM(Sheet4:Sheet2!A3)")));
    ASSERT_TRUE(book.setFormula(1, 2, 1, QStringLiteral("COUNT(Sheet2:Sheet3!A1:A3)")));
    ASSERT_TRUE(book.setFormula(1, 3, 1, QStringLiteral("Sheet2:Sheet3!A3")));
    ExpectShown(book, 1, {{"A1", "90"}, {"A2", "2"}, {"A3", "#VALUE!"}}, "typed");
    // A value changed on a sheet inside the run.
    ASSERT_TRUE(book.setValue(3, 3, 1, 35.0));
    ExpectShown(book, 1, {{"A1", "95"}}, "changed");
    // A sheet put between the ends counts.
    book.setActiveSheet(1);
    ASSERT_TRUE(book.insertSheets(4, 1));  // before Sheet4: Sheet5
    ASSERT_EQ(book.sheetName(4), "Sheet5");
    ASSERT_TRUE(book.setValue(4, 3, 1, 5.0));
    ExpectShown(book, 1, {{"A1", "100"}}, "inserted");
    ASSERT_TRUE(book.setSheetName(2, QStringLiteral("Jan 26")));
    EXPECT_EQ(book.formula(1, 1, 1), "SUM('Sheet4:Jan 26'!A3)");
    ExpectShown(book, 1, {{"A1", "100"}}, "renamed");

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    SheetBook read;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&read, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(read.formula(1, 1, 1), "SUM('Sheet4:Jan 26'!A3)");
    ASSERT_TRUE(read.setValue(5, 3, 1, 41.0));
    ExpectShown(read, 1, {{"A1", "101"}}, "read again");

    book.setActiveSheet(5);
    ASSERT_TRUE(book.deleteSelectedSheets());
    EXPECT_EQ(book.formula(1, 1, 1), "SUM(#REF!)");
}

// Rows inserted or deleted on a sheet of a run move the run's reference with that sheet's
// cells, on whichever sheet the formula stands; rows of a sheet outside the run leave it.
// Sums worked out by hand: A5 holds 1, 2 and 4 on Sheet1 to Sheet3.
TEST(SheetFormulas, ARunOfSheetsFollowsTheRowsOfItsSheets) {
    SheetBook book;
    book.insertSheets(2, 3);  // Sheet1 to Sheet4
    for (int sheet = 1; sheet <= 3; ++sheet)
        ASSERT_TRUE(book.setValue(sheet, 5, 1, double(1 << (sheet - 1))));
    ASSERT_TRUE(book.setFormula(4, 1, 2, QStringLiteral("SUM(Sheet1:Sheet3!A5)")));
    ASSERT_TRUE(book.setFormula(1, 1, 2, QStringLiteral("SUM(Sheet3:Sheet1!A2:A6)")));
    ExpectShown(book, 4, {{"B1", "7"}}, "typed");
    const CellRange rows3to4 = CellRange::parse(u"3:4");
    book.setActiveSheet(4);
    ASSERT_TRUE(book.insertRange(rows3to4, ShiftKind::Rows));
    EXPECT_EQ(book.formula(4, 1, 2), "SUM(Sheet1:Sheet3!A5)");
    ExpectShown(book, 4, {{"B1", "7"}}, "rows outside the run");
    book.setActiveSheet(2);
    ASSERT_TRUE(book.insertRange(rows3to4, ShiftKind::Rows));
    EXPECT_EQ(book.formula(4, 1, 2), "SUM(Sheet1:Sheet3!A7)");
    EXPECT_EQ(book.formula(1, 1, 2), "SUM(Sheet3:Sheet1!A2:A8)");
    ExpectShown(book, 4, {{"B1", "2"}}, "rows inside the run");    // only Sheet2's 2 sits in A7 now
    ExpectShown(book, 1, {{"B1", "7"}}, "rows inside the range");  // A2:A8 holds 1, 2 and 4
    book.setActiveSheet(3);
    ASSERT_TRUE(book.deleteRange(CellRange::parse(u"5:5"), ShiftKind::Rows));  // Sheet3's 4 goes
    EXPECT_EQ(book.formula(4, 1, 2), "SUM(Sheet1:Sheet3!A6)");
    EXPECT_EQ(book.formula(1, 1, 2), "SUM(Sheet3:Sheet1!A2:A7)");
    ExpectShown(book, 4, {{"B1", "0"}}, "a row deleted at the run's end");
    ExpectShown(book, 1, {{"B1", "3"}}, "a row deleted at the run's end");
    ASSERT_TRUE(book.deleteRange(CellRange::parse(u"6:6"), ShiftKind::Rows));
    EXPECT_EQ(book.formula(4, 1, 2), "SUM(#REF!)");
}
