#include "platform/sheet/formula_parser.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

class WorksheetFormulasTest : public WorksheetTest {
protected:
    void typeIn(const QString& cell, const QString& entry) { TypeIntoSheet(window, cell, entry); }
    QString shown(const QString& cell) { return ShownInSheet(window, cell); }
};

TEST_F(WorksheetFormulasTest, TypedFormulasShowValuesAndTheFormulaBarTheFormula) {
    typeIn("A1", "4");
    typeIn("A2", "6");
    typeIn("B1", "=A1*A2");
    typeIn("B2", "=SUM(A1:A2)/B1");
    typeIn("B3", "=A1/(A2-6)");
    EXPECT_EQ(shown("B1"), "24");
    EXPECT_EQ(shown("B2"), "0.416666666666667");
    EXPECT_EQ(shown("B3"), "#DIV/0!");
    book().setSelection(QStringLiteral("B2"));
    EXPECT_EQ(window->ss()->formulaBar()->entryBox()->text(), "=SUM(A1:A2)/B1");

    // Editing an input recomputes what depends on it, the error too.
    typeIn("A2", "8");
    EXPECT_EQ(shown("B1"), "32");
    EXPECT_EQ(shown("B2"), "0.375");
    EXPECT_EQ(shown("B3"), "2");
}

TEST_F(WorksheetFormulasTest, F9RecalculatesAndEndsWithTheSheetsEvent) {
    typeIn("A1", "2");
    typeIn("B1", "=A1+1");
    QSignalSpy ended(&book(), &SheetBook::recalculated);
    QTest::keyClick(window->ss()->view(), Qt::Key_F9);
    EXPECT_EQ(ended.count(), 1);
    choose("mnuToolsRecalc");
    EXPECT_EQ(ended.count(), 2);
    EXPECT_EQ(shown("B1"), "3");
}

}  // namespace

// A formula naming a function the worksheet does not compute shows "#NAME?", and the
// status bar names the function when it is typed and when its cell is chosen again; the
// note goes once another cell is chosen or typed into, and with File > New, while a text
// that others put there stays.
TEST_F(WorksheetFormulasTest, AFunctionNotComputedIsNamedInTheStatusBarWhileItsCellIsChosen) {
    const QString note = "ROUNDX is not a function the worksheet computes";
    QLabel* status = window->statusPanel(1);
    typeIn("A1", "7.456");
    typeIn("B1", "=ROUNDX(A1,2)");
    EXPECT_EQ(shown("B1"), "#NAME?");
    EXPECT_TRUE(status->isVisibleTo(window));
    EXPECT_EQ(status->text(), note);  // Enter has moved on to B2: the note of B1 stays
    typeIn("B2", "=ROUND(A1,2)");
    EXPECT_EQ(shown("B2"), "7.46");
    EXPECT_EQ(status->text(), "");

    SheetTableView* view = window->ss()->view();
    ClickSheetCell(window, "B1");
    EXPECT_EQ(status->text(), note);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(status->text(), "");  // B2 computes
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(status->text(), note);
    ClickSheetCell(window, "C5");
    EXPECT_EQ(status->text(), "");

    // Typed into the formula bar.
    QLineEdit* entry = window->ss()->formulaBar()->entryBox();
    entry->setFocus();
    QTest::keyClicks(entry, "=XLOOKUP(1,A1:A2,B1:B2)");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(status->text(), "XLOOKUP is not a function the worksheet computes");
    program.answers = {QMessageBox::No};  // not saved
    clickToolButton(window->standardButton("New"));
    ASSERT_TRUE(book().value(1, 1).isNull());
    EXPECT_EQ(status->text(), "");

    // Another's text is left alone.
    ClickSheetCell(window, "B1");
    window->setStatusText("* indicates required fields.");
    ClickSheetCell(window, "A3");
    EXPECT_EQ(status->text(), "* indicates required fields.");
}

// A formula nested beyond the bound, typed into a cell and into the formula bar, is
// refused with a message once the editor has let it go; the cell keeps what it held. One
// at the bound is stored and computed.
TEST_F(WorksheetFormulasTest, AFormulaBeyondTheBoundIsRefusedWithAMessageWhereItIsTyped) {
    const QString tooDeep =
        "=" + QString("(").repeated(MaxFormulaNesting + 1) + "1" + QString(")").repeated(MaxFormulaNesting + 1);
    typeIn("A1", "kept");
    typeIn("A1", tooDeep);
    QTest::qWait(0);  // the box comes on a queued call
    EXPECT_EQ(program.texts(), QStringList{FormulaBeyondBoundsMessage()});
    EXPECT_EQ(shown("A1"), "kept");

    program.clear();
    book().setSelection(QStringLiteral("A1"));
    QLineEdit* entry = window->ss()->formulaBar()->entryBox();
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, tooDeep);
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::qWait(0);
    EXPECT_EQ(program.texts(), QStringList{FormulaBeyondBoundsMessage()});
    EXPECT_EQ(shown("A1"), "kept");

    program.clear();
    typeIn("A2", "=" + QString("(").repeated(MaxFormulaNesting) + "2" + QString(")").repeated(MaxFormulaNesting));
    QTest::qWait(0);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(shown("A2"), "2");
}
