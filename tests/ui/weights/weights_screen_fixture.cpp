/*
 * Sets up the tests of the weight windows and gives them outlets, weights and a way to type. SetUp
 * runs the base fixture first and goes on only if that neither skipped nor failed; then it sets
 * the recording host and registers the checks.
 */
#include "tests/ui/weights/weights_screen_fixture.h"

#include "app/command_table.h"
#include "platform/ui/flex_grid.h"
#include "tests/support/screen/grid_mouse.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

void WeightsScreen::SetUp() {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ctx.host = &screens;
    CommandTable::provideChecks(ctx);
}

void WeightsScreen::TearDown() {
    // The host is a member of this fixture and is destroyed before the inherited context, so the
    // pointer goes first.
    ctx.host = nullptr;
    QueryTest::TearDown();
}

void WeightsScreen::twoWeightDates() {
    for (int sn : {1, 2, 3})
        addOutlet(sn, QStringLiteral("O-%1").arg(sn), 5);
    addEstWeight(1, QDate(2000, 1, 1), 10.0, 10.0);
    addEstWeight(2, QDate(2000, 1, 1), 20.0, 20.0);
    addEstWeight(3, QDate(2002, 6, 1), 30.0, 30.0);
}

int WeightsScreen::prodWeightRows(const QDate& date) {
    return count(QStringLiteral("tblProdWeight"), "[Date] = ?", {date});
}

FlexGrid& WeightsScreen::grid(QWidget* window) { return *child<FlexGrid>(window, "fg"); }

void WeightsScreen::typeInto(FlexGrid& grid, int row, int col, const QString& text) {
    ClickCell(grid, row, col);
    QLineEdit* editor = grid.cellEditor();
    ASSERT_NE(editor, nullptr) << "no editor on " << row << "," << col;
    editor->selectAll();
    // keyClicks sends no key for an empty text, so clearing needs Delete on the selected text.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
}
