#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

// Cut and Paste in the worksheet move the cells as a spreadsheet moves them: the formulas
// naming the moved cells follow them, on every sheet, and one Undo takes back the cut,
// the paste and the formulas that followed. The formulas and values are worked out by
// hand.

namespace {

class WorksheetClipboardTest : public WorksheetTest {
protected:
    void typeIn(const QString& cell, const QString& entry) { TypeIntoSheet(window, cell, entry); }
    QString shown(const QString& cell) { return ShownInSheet(window, cell); }
    // The cell clicked, and the entry the formula bar then shows with the cell's text.
    QString entryOf(const QString& cell) {
        ClickSheetCell(window, cell);
        return window->ss()->formulaBar()->entryBox()->text() + QStringLiteral(" -> ") + shown(cell);
    }
    QStringList entriesOf(const QStringList& cells) {
        QStringList out;
        for (const QString& cell : cells)
            out << entryOf(cell);
        return out;
    }
    void ctrl(Qt::Key key) { QTest::keyClick(window->ss()->view(), key, Qt::ControlModifier); }
    // Ctrl and a key to the widget that has the focus, the sheet's view.
    void ctrlToFocus(Qt::Key key) {
        ASSERT_EQ(QApplication::focusWidget(), window->ss()->view());
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    }
    // The painted block of cells (with its frame's width around it).
    QImage paintedBlock(const QString& first, const QString& last) {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        CellAddress::ParseCellRef(first, &r1, &c1);
        CellAddress::ParseCellRef(last, &r2, &c2);
        SheetTableView* view = window->ss()->view();
        const QRect block = view->visualRect(view->model()->index(r1 - 1, c1 - 1))
                                .united(view->visualRect(view->model()->index(r2 - 1, c2 - 1)));
        return view->viewport()->grab(block.adjusted(-2, -2, 2, 2)).toImage();
    }
    void clickSheetTab(int sheet) {
        QTabBar* tabs = window->ss()->sheetTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
        ASSERT_EQ(book().activeSheet(), sheet);
    }
};

TEST_F(WorksheetClipboardTest, CtrlXAndCtrlVMoveTheCellsWithTheirReferencesAndCtrlZTakesBothBack) {
    typeIn("A1", "4");
    typeIn("A2", "6");
    typeIn("B1", "=A1*2");
    typeIn("B2", "=SUM(A1:A2)");
    typeIn("C1", "=A5");  // the paste writes over A5
    book().insertSheets(2, 1);
    book().setFormula(2, 1, 1, "Sheet1!A2+1");

    ClickSheetCell(window, "A1");
    ClickSheetCell(window, "A2", Qt::ShiftModifier);
    ASSERT_EQ(book().selectionText(), "A1:A2");
    ctrl(Qt::Key_X);
    ClickSheetCell(window, "A5");
    ctrl(Qt::Key_V);
    const QStringList cells = {"A1", "A2", "A5", "A6", "B1", "B2", "C1"};
    EXPECT_EQ(entriesOf(cells),
              QStringList({" -> ", " -> ", "4 -> 4", "6 -> 6", "=A5*2 -> 8", "=SUM(A5:A6) -> 10", "=#REF! -> #REF!"}));
    EXPECT_EQ(book().formula(2, 1, 1), "Sheet1!A6+1");
    EXPECT_EQ(book().text(2, 1, 1), "7");

    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entriesOf(cells),
              QStringList({"4 -> 4", "6 -> 6", " -> ", " -> ", "=A1*2 -> 8", "=SUM(A1:A2) -> 10", "=A5 -> 0"}));
    EXPECT_EQ(book().formula(2, 1, 1), "Sheet1!A2+1");
    EXPECT_EQ(book().text(2, 1, 1), "7");
}

// A cut leaves its cells where they are, framed, until a paste moves them; Escape, a typed
// entry or a Copy ends the frame and nothing is lost, and a paste afterwards moves nothing.
// Every typed entry and the move itself are taken back by Ctrl+Z, one at a time.
TEST_F(WorksheetClipboardTest, ACutStaysMarkedUntilItsPasteAndNothingIsLostWhenTheMarkEnds) {
    typeIn("A1", "4");
    typeIn("A2", "6");
    typeIn("B1", "=A1*2");
    typeIn("B2", "=SUM(A1:A2)");
    typeIn("C1", "=SUM(B1:B2)");
    const QStringList cells = {"B1", "B2", "C1", "D5", "E1", "E2"};
    const QStringList whole = {"=A1*2 -> 8", "=SUM(A1:A2) -> 10", "=SUM(B1:B2) -> 18", " -> ", " -> ", " -> "};
    ASSERT_EQ(entriesOf(cells), whole);

    // Cut, then Escape: the cells framed, then as before.
    ClickSheetCell(window, "B1");
    ClickSheetCell(window, "B2", Qt::ShiftModifier);
    const QImage unmarked = paintedBlock("B1", "B2");
    ctrl(Qt::Key_X);
    EXPECT_NE(paintedBlock("B1", "B2"), unmarked);
    EXPECT_EQ(shown("B1"), "8");
    EXPECT_EQ(shown("B2"), "10");
    QTest::keyClick(window->ss()->view(), Qt::Key_Escape);
    EXPECT_EQ(paintedBlock("B1", "B2"), unmarked);
    ClickSheetCell(window, "E1");
    ctrl(Qt::Key_V);
    EXPECT_EQ(entriesOf(cells), whole);

    // Cut, a text typed elsewhere, paste: nothing moves, nothing is lost.
    ClickSheetCell(window, "B1");
    ClickSheetCell(window, "B2", Qt::ShiftModifier);
    ctrl(Qt::Key_X);
    typeIn("D5", "typed");
    ClickSheetCell(window, "E1");
    ctrl(Qt::Key_V);
    EXPECT_EQ(entriesOf(cells),
              QStringList({"=A1*2 -> 8", "=SUM(A1:A2) -> 10", "=SUM(B1:B2) -> 18", "typed -> typed", " -> ", " -> "}));

    // Cut, paste: the formulas move, and the sum follows them.
    ClickSheetCell(window, "B1");
    ClickSheetCell(window, "B2", Qt::ShiftModifier);
    ctrl(Qt::Key_X);
    ClickSheetCell(window, "E1");
    ctrl(Qt::Key_V);
    const QStringList moved = {" -> ",           " -> ",       "=SUM(E1:E2) -> 18",
                               "typed -> typed", "=A1*2 -> 8", "=SUM(A1:A2) -> 10"};
    EXPECT_EQ(entriesOf(cells), moved);

    // Ctrl+Z: the move, then the text typed, then the entries typed one by one.
    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entriesOf(cells),
              QStringList({"=A1*2 -> 8", "=SUM(A1:A2) -> 10", "=SUM(B1:B2) -> 18", "typed -> typed", " -> ", " -> "}));
    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entriesOf(cells), whole);
    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entryOf("C1"), " -> ");
    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entryOf("B2"), " -> ");
    EXPECT_EQ(entryOf("B1"), "=A1*2 -> 8");
}

// Cut, then Copy of another cell, then Paste: the copied value is pasted, the cut cells
// stay with their formulas, and Ctrl+Z takes the paste back.
TEST_F(WorksheetClipboardTest, ACopyAfterACutEndsItsMarkAndThePasteWritesTheCopy) {
    typeIn("A1", "4");
    typeIn("A4", "2.5");
    typeIn("B1", "=A1*2");
    typeIn("B2", "=B1+1");
    ClickSheetCell(window, "B1");
    ClickSheetCell(window, "B2", Qt::ShiftModifier);
    ctrl(Qt::Key_X);
    ClickSheetCell(window, "A4");
    ctrl(Qt::Key_C);
    ClickSheetCell(window, "E1");
    ctrl(Qt::Key_V);
    EXPECT_EQ(entriesOf({"B1", "B2", "E1", "E2"}), QStringList({"=A1*2 -> 8", "=B1+1 -> 9", "2.5 -> 2.5", " -> "}));
    window->ss()->view()->setFocus();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(entriesOf({"B1", "B2", "E1"}), QStringList({"=A1*2 -> 8", "=B1+1 -> 9", " -> "}));
}

// Copied formulas pasted on another sheet and on their own: each pasted cell holds its
// formula with the relative references moved as far as the block moved and the absolute
// ones kept, computed where it lands; Ctrl+Z takes the paste back. Worked out by hand:
// on Data, 7 * 2 and 7 + 1 + 7; on Sheet1 at D5, C5 * 2 and C2:C6 + A2 with C empty.
TEST_F(WorksheetClipboardTest, CtrlCAndCtrlVPasteFormulasWithTheirReferencesMoved) {
    book().insertSheets(2, 1);
    ASSERT_TRUE(book().setSheetName(2, "Data"));
    typeIn("A2", "20");
    typeIn("A3", "5");
    typeIn("B2", "=A2*2");
    typeIn("B3", "=SUM(A$2:A3)+$A$2");
    clickSheetTab(2);
    typeIn("A2", "7");
    typeIn("A3", "1");
    clickSheetTab(1);

    ClickSheetCell(window, "B2");
    ClickSheetCell(window, "B3", Qt::ShiftModifier);
    ctrlToFocus(Qt::Key_C);
    clickSheetTab(2);
    ClickSheetCell(window, "B2");
    ctrlToFocus(Qt::Key_V);
    EXPECT_EQ(entriesOf({"B2", "B3"}), QStringList({"=A2*2 -> 14", "=SUM(A$2:A3)+$A$2 -> 15"}));

    clickSheetTab(1);
    ClickSheetCell(window, "D5");
    ctrlToFocus(Qt::Key_V);
    EXPECT_EQ(entriesOf({"B2", "B3", "D5", "D6"}),
              QStringList({"=A2*2 -> 40", "=SUM(A$2:A3)+$A$2 -> 45", "=C5*2 -> 0", "=SUM(C$2:C6)+$A$2 -> 20"}));
    ctrlToFocus(Qt::Key_Z);
    EXPECT_EQ(entriesOf({"D5", "D6"}), QStringList({" -> ", " -> "}));
}

// Through the Edit menu, onto another sheet. The values the moved formulas give are those
// LibreOffice computes from the formulas of the workbook saved afterwards: B1 = 2.5 * 4,
// B2 the sum of A1:A3 of which only A3 = 10 stays, B3 the average of 2.5 and 4 plus 4,
// Data!A1 = 2.5 * 100.
TEST_F(WorksheetClipboardTest, TheEditMenuMovesCellsToAnotherSheetAsLibreOfficeComputesThem) {
    book().insertSheets(2, 1);
    ASSERT_TRUE(book().setSheetName(2, "Data"));
    typeIn("A1", "2.5");
    typeIn("A2", "4");
    typeIn("A3", "10");
    typeIn("B1", "=A1*A2");
    typeIn("B2", "=SUM(A1:A3)");
    typeIn("B3", "=AVERAGE(A1:A2)+$A$2");
    book().setFormula(2, 1, 1, "Sheet1!A1*100");

    ClickSheetCell(window, "A1");
    ClickSheetCell(window, "A2", Qt::ShiftModifier);
    clickMenuItem("mnuEdit", "mnuEditCut");
    clickSheetTab(2);
    ClickSheetCell(window, "C2");
    clickMenuItem("mnuEdit", "mnuEditPaste");
    EXPECT_EQ(entriesOf({"A1", "C2", "C3"}), QStringList({"=Data!C2*100 -> 250", "2.5 -> 2.5", "4 -> 4"}));
    clickSheetTab(1);
    EXPECT_EQ(entriesOf({"A1", "B1", "B2", "B3"}), QStringList({" -> ", "=Data!C2*Data!C3 -> 10", "=SUM(A1:A3) -> 10",
                                                                "=AVERAGE(Data!C2:C3)+Data!$C$3 -> 7.25"}));

    const QString ours = dir.filePath("moved.xlsx");
    QString error;
    ASSERT_TRUE(SaveSheetBook(book(), ours, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    const QString office = dir.filePath("office");
    ASSERT_TRUE(QDir().mkpath(office));
    ASSERT_TRUE(ConvertWithLibreOffice({ours}, "xlsx", office, OfficeFormulas::Recomputed));
    const QJsonObject values = RunPythonJson(R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(json.dumps({ws.title + "!" + c: ws[c].value for ws in wb.worksheets for c in ("A1", "B1", "B2", "B3")}))
)PY",
                                             {office + "/moved.xlsx"})
                                   .object();
    EXPECT_EQ(values.value("Sheet1!B1").toDouble(), 10);
    EXPECT_EQ(values.value("Sheet1!B2").toDouble(), 10);
    EXPECT_EQ(values.value("Sheet1!B3").toDouble(), 7.25);
    EXPECT_EQ(values.value("Data!A1").toDouble(), 250);
}

}  // namespace
