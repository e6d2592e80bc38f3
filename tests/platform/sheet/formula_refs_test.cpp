#include "platform/sheet/formula_refs.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
    const char* name;
    QString before;
    QString after;
};

}  // namespace

TEST(FormulaRefs, ReadsTheReferencesAndNothingElse) {
    const QList<FormulaRef> refs = FormulaReferences(
        QStringLiteral("SUM($A$1:B2)+'My sheet'!C$3&\"D4\"+LOG10(E5)+Rate*1.5E-7+#REF!+F:F+2:3+[1]Other!G7+Data!H8"));
    ASSERT_EQ(refs.size(), 6);
    EXPECT_EQ(refs.at(0), (FormulaRef{{}, 1, 1, 2, 2, true, true, false, false, true, {}}));
    EXPECT_EQ(refs.at(1), (FormulaRef{"My sheet", 3, 3, 3, 3, true, false, true, false, false, {}}));
    EXPECT_EQ(refs.at(2), (FormulaRef{{}, 5, 5, 5, 5, false, false, false, false, false, {}}));
    EXPECT_TRUE(refs.at(3).wholeCols());
    EXPECT_EQ(refs.at(3).col1, 6);
    EXPECT_TRUE(refs.at(4).wholeRows());
    EXPECT_EQ(refs.at(4).row2, 3);
    EXPECT_EQ(refs.at(5).sheet, "Data");
    EXPECT_EQ(refs.at(5).row1, 8);
    // Beyond the sheet's last column or row is no reference.
    EXPECT_TRUE(FormulaReferences(QStringLiteral("XFE1+A1048577")).isEmpty());
    EXPECT_EQ(LastReferencedColumn(QStringLiteral("A1+C3:D4")), 4);
    EXPECT_EQ(LastReferencedColumn(QStringLiteral("SUM(2:2)")), 16384);
}

// A run of sheets: read with both ends in either order, written back as read, renamed at
// either end, gone with an end deleted and kept when a sheet inside goes; a copy moves
// its relative rows.
TEST(FormulaRefs, ARunOfSheetsIsReadWrittenAndRenamed) {
    const QList<FormulaRef> refs =
        FormulaReferences(QStringLiteral("SUM(Sheet2:Sheet1!A3)+SUM('My sheet:Data'!$A$1:B2)+SUM(a:b!C1)+"
                                         "'Jan 26':Feb!A1+Feb:'Mar 26'!A1+'Jan 26':'Mar 26'!A1+'x:'!A1"));
    ASSERT_EQ(refs.size(), 6);
    EXPECT_EQ(ReferenceText(refs.at(3)), "'Jan 26:Feb'!A1");
    EXPECT_EQ(ReferenceText(refs.at(4)), "'Feb:Mar 26'!A1");
    EXPECT_EQ(ReferenceText(refs.at(5)), "'Jan 26:Mar 26'!A1");
    EXPECT_EQ(refs.at(0), (FormulaRef{"Sheet2", 3, 1, 3, 1, false, false, false, false, false, "Sheet1"}));
    EXPECT_EQ(refs.at(1), (FormulaRef{"My sheet", 1, 1, 2, 2, true, true, false, false, true, "Data"}));
    EXPECT_EQ(refs.at(2).sheet, "a");
    EXPECT_EQ(refs.at(2).lastSheet, "b");
    EXPECT_EQ(ReferenceText(refs.at(0)), "Sheet2:Sheet1!A3");
    EXPECT_EQ(ReferenceText(refs.at(1)), "'My sheet:Data'!$A$1:B2");
    const QList<RewriteCase> cases = {
        {"renamed first", RenameSheetInFormula("SUM(Sheet1:Sheet3!A1)", "sheet1", "Jan"), "SUM(Jan:Sheet3!A1)"},
        {"renamed last", RenameSheetInFormula("SUM(Sheet1:Sheet3!A1)", "Sheet3", "Mar 26"), "SUM('Sheet1:Mar 26'!A1)"},
        {"end deleted", DropSheetInFormula("SUM(Sheet1:Sheet3!A1)", "Sheet3"), "SUM(#REF!)"},
        {"inside deleted", DropSheetInFormula("SUM(Sheet1:Sheet3!A1)", "Sheet2"), "SUM(Sheet1:Sheet3!A1)"},
        {"filled down", MoveFormula("SUM(Sheet1:Sheet3!A5)", 1, 0), "SUM(Sheet1:Sheet3!A6)"},
    };
    for (const RewriteCase& c : cases)
        EXPECT_EQ(c.before, c.after) << c.name;
}

// Rows 3 and 4 inserted (count 2 at 3) or deleted on the sheet "Data", whose formulas
// name it as their own sheet; the other sheet's references stay.
TEST(FormulaRefs, RowsInsertedOrDeletedMoveWhatFormulasReferTo) {
    const LineShift insert{QStringLiteral("Data"), true, 3, 2, 1, 0, {}};
    const LineShift remove{QStringLiteral("Data"), true, 3, -2, 1, 0, {}};
    const QList<RewriteCase> inserted = {
        {"above", "A2*2", "A2*2"},
        {"at", "A3*2", "A5*2"},
        {"below, absolute", "$A$10+B10", "$A$12+B12"},
        {"range across", "SUM(A1:A4)", "SUM(A1:A6)"},
        {"range starting there", "SUM(A3:B4)", "SUM(A5:B6)"},
        {"whole columns stay", "SUM(A:A)", "SUM(A:A)"},
        {"whole rows move", "SUM(3:5)", "SUM(5:7)"},
        {"other sheet stays", "Other!A5+'Data'!A5", "Other!A5+Data!A7"},
        {"text and numbers kept", "IF(A7>0.123456789012345,\"A7\",a7)", "IF(A9>0.123456789012345,\"A7\",A9)"},
    };
    for (const RewriteCase& c : inserted)
        EXPECT_EQ(ShiftFormula(c.before, QStringLiteral("Data"), insert), c.after) << c.name;
    const QList<RewriteCase> deleted = {
        {"above", "A2*2", "A2*2"},
        {"deleted cell", "A3*2+A4", "#REF!*2+#REF!"},
        {"below", "A5+$B$6", "A3+$B$4"},
        {"range shrinks", "SUM(A1:A6)", "SUM(A1:A4)"},
        {"range's start deleted", "SUM(A4:A8)", "SUM(A3:A6)"},
        {"range's end deleted", "SUM(A2:A3)", "SUM(A2:A2)"},
        {"range deleted whole", "SUM(A3:B4)", "SUM(#REF!)"},
    };
    for (const RewriteCase& c : deleted)
        EXPECT_EQ(ShiftFormula(c.before, QStringLiteral("Data"), remove), c.after) << c.name;
    // A formula of another sheet changes only where it names "Data".
    EXPECT_EQ(ShiftFormula(QStringLiteral("A5+data!A5"), QStringLiteral("Other"), insert),
              QStringLiteral("A5+data!A7"));
}

// Rows 3 and 4 inserted or deleted, or column B inserted, on one sheet of the book
// Sheet1 to Sheet4: a run of sheets holding that sheet, at an end or inside, follows the
// cells as a reference to that sheet alone does; lines of a sheet outside the run leave
// it alone, also in a formula of that sheet.
TEST(FormulaRefs, LinesOfASheetInARunMoveTheRun) {
    const QStringList book = {"Sheet1", "Sheet2", "Sheet3", "Sheet4"};
    auto rows = [&](const char* sheet, int count) { return LineShift{sheet, true, 3, count, 1, 0, book}; };
    const QString formula = "SUM(Sheet1:Sheet3!A5)+SUM(sheet3:sheet1!A2:A8)+SUM(Sheet1:Sheet3!B1:C1)+Sheet1:Sheet2!A3";
    const struct {
        const char* name;
        LineShift shift;
        QString after;
    } cases[] = {
        {"inserted inside", rows("Sheet2", 2),
         "SUM(Sheet1:Sheet3!A7)+SUM(sheet3:sheet1!A2:A10)+SUM(Sheet1:Sheet3!B1:C1)+Sheet1:Sheet2!A5"},
        {"inserted at the first end", rows("sheet1", 2),
         "SUM(Sheet1:Sheet3!A7)+SUM(sheet3:sheet1!A2:A10)+SUM(Sheet1:Sheet3!B1:C1)+Sheet1:Sheet2!A5"},
        {"inserted at the last end", rows("Sheet3", 2),
         "SUM(Sheet1:Sheet3!A7)+SUM(sheet3:sheet1!A2:A10)+SUM(Sheet1:Sheet3!B1:C1)+Sheet1:Sheet2!A3"},
        {"inserted outside", rows("Sheet4", 2), formula},
        {"deleted inside", rows("Sheet2", -2),
         "SUM(Sheet1:Sheet3!A3)+SUM(sheet3:sheet1!A2:A6)+SUM(Sheet1:Sheet3!B1:C1)+#REF!"},
        {"deleted outside", rows("Sheet4", -2), formula},
        {"column inserted inside", LineShift{"Sheet2", false, 2, 1, 1, 0, book},
         "SUM(Sheet1:Sheet3!A5)+SUM(sheet3:sheet1!A2:A8)+SUM(Sheet1:Sheet3!C1:D1)+Sheet1:Sheet2!A3"},
        {"no book's sheets", LineShift{"Sheet2", true, 3, 2, 1, 0, {}}, formula},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftFormula(formula, QStringLiteral("Sheet4"), c.shift), c.after) << c.name;
        EXPECT_EQ(ShiftFormula(formula, QStringLiteral("Sheet2"), c.shift), c.after) << c.name;
    }
    // A run naming a sheet the book does not hold is left alone.
    EXPECT_EQ(ShiftFormula(QStringLiteral("Sheet1:Gone!A5"), QStringLiteral("Sheet1"), rows("Sheet1", 2)),
              QStringLiteral("Sheet1:Gone!A5"));
}

TEST(FormulaRefs, CellsShiftedMoveOnlyReferencesAcrossThem) {
    // Cells B3:C3 inserted, cells below in columns B to C move down one row.
    const LineShift shift{QStringLiteral("S"), true, 3, 1, 2, 3, {}};
    EXPECT_EQ(ShiftFormula(QStringLiteral("A3+B3+C5+D3+SUM(B1:C9)+SUM(A1:D9)"), QStringLiteral("S"), shift),
              QStringLiteral("A3+B4+C6+D3+SUM(B1:C10)+SUM(A1:D9)"));
    // Columns B and C deleted.
    const LineShift columns{QStringLiteral("S"), false, 2, -2, 1, 0, {}};
    EXPECT_EQ(ShiftFormula(QStringLiteral("A1+B1+D1+SUM(A1:E1)+SUM(C:C)"), QStringLiteral("S"), columns),
              QStringLiteral("A1+#REF!+B1+SUM(A1:C1)+SUM(#REF!)"));
}

TEST(FormulaRefs, ACopiedFormulaMovesItsRelativeReferences) {
    EXPECT_EQ(MoveFormula(QStringLiteral("B2*$C$2+C$1+$D3+SUM(A1:A2)"), 2, 1),
              QStringLiteral("C4*$C$2+D$1+$D5+SUM(B3:B4)"));
    EXPECT_EQ(MoveFormula(QStringLiteral("A1+B5"), -2, 0), QStringLiteral("#REF!+B3"));
    EXPECT_EQ(MoveFormula(QStringLiteral("'My sheet'!A1"), 1, 0), QStringLiteral("'My sheet'!A2"));
}

TEST(FormulaRefs, SheetsRenamedOrDeleted) {
    EXPECT_EQ(RenameSheetInFormula(QStringLiteral("Sheet1!A1+sheet1!B2+A1+Other!C3"), QStringLiteral("Sheet1"),
                                   QStringLiteral("Item weights")),
              QStringLiteral("'Item weights'!A1+'Item weights'!B2+A1+Other!C3"));
    // Names that look like cells, or hold quotes, are quoted.
    EXPECT_EQ(RenameSheetInFormula(QStringLiteral("S!A1"), QStringLiteral("S"), QStringLiteral("AB12")),
              QStringLiteral("'AB12'!A1"));
    EXPECT_EQ(RenameSheetInFormula(QStringLiteral("S!A1"), QStringLiteral("S"), QStringLiteral("O'Neil")),
              QStringLiteral("'O''Neil'!A1"));
    EXPECT_EQ(DropSheetInFormula(QStringLiteral("SUM(Gone!A1:A3)+A1"), QStringLiteral("gone")),
              QStringLiteral("SUM(#REF!)+A1"));
}
