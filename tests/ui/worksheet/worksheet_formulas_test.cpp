#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class WorksheetFormulasTest : public WorksheetTest {
protected:
    // Types an entry into a cell as a person does: the cell chosen, the first key opens
    // its editor, Return stores.
    void typeIn(const QString& cell, const QString& entry) {
        ASSERT_TRUE(book().setSelection(cell));
        SheetTableView* view = window->ss()->view();
        view->setFocus();
        QTest::keyClick(view, entry.at(0).toLatin1());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << cell.toStdString();
        QTest::keyClicks(editor, entry.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits on a queued call
    }
    // What the sheet shows in a cell.
    QString shown(const QString& cell) {
        int row = 0, col = 0;
        CellAddress::ParseCellRef(cell, &row, &col);
        return window->ss()->view()->model()->index(row - 1, col - 1).data().toString();
    }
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
