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
// status bar names the function, when it is typed and when its cell is chosen again.
TEST_F(WorksheetFormulasTest, AFunctionNotComputedIsNamedInTheStatusBar) {
    typeIn("A1", "7.456");
    typeIn("B1", "=ROUNDX(A1,2)");
    typeIn("B2", "=ROUND(A1,2)");
    EXPECT_EQ(shown("B1"), "#NAME?");
    EXPECT_EQ(shown("B2"), "7.46");
    QLabel* status = window->statusPanel(1);
    EXPECT_TRUE(status->isVisibleTo(window));
    EXPECT_EQ(status->text(), "ROUNDX is not a function the worksheet computes");

    window->setStatusText(QString());
    ClickSheetCell(window, "B2");
    EXPECT_EQ(status->text(), "");  // B2 computes
    ClickSheetCell(window, "B1");
    EXPECT_EQ(status->text(), "ROUNDX is not a function the worksheet computes");
}
