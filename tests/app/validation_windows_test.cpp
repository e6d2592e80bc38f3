/*
 * Runs the data check from the start menu and the data status report from the Data menu, then
 * opens an outlet from a row of each grid. Both tests take the outlet's number from the data or
 * the grid first, act with mouse events on the grid's viewport, and compare that number with the
 * one in the outlet window that becomes the active child.
 */
#include "app/app_host.h"
#include "app/start_menu_window.h"
#include "platform/ui/flex_grid.h"
#include "tests/app/app_fixture.h"
#include "ui/outlets/outlet_window.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The data check and the data status windows on the example register, from the start
// menu and the Data menu, opening the outlet window of a row.
class ValidationWindowsInTheProgram : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loadExample();
        shell->program.answer = QMessageBox::Ok;
        // This flag is static and survives from test to test, so it is reset both here and in
        // TearDown, and no test starts with a period chosen by another.
        DataStatusWindow::setPeriodChosen(false);
        main = &shell->startWithAllWindows();
        host = std::make_unique<AppHost>(*main);
        EngineContext::global().host = host.get();
    }
    void TearDown() override {
        // The global context keeps a plain pointer to the host, so it is cleared before the host
        // is destroyed.
        EngineContext::global().host = nullptr;
        host.reset();
        DataStatusWindow::setPeriodChosen(false);
        AppDbTest::TearDown();
    }
    static QPoint centre(FlexGrid* grid, int row, int col) { return grid->cellRect(row, col).center(); }
    MainWindow* main = nullptr;
    std::unique_ptr<AppHost> host;
};

TEST_P(ValidationWindowsInTheProgram, TheStartMenuRunsTheCheckAndARowOpensItsOutlet) {
    // The example register is ready for compilation.
    clickWithMouse(main->startMenu()->button(4));
    EXPECT_EQ(shell->program.texts(),
              QStringList{QStringLiteral("No error has been found with the data, You can proceed with compilation "
                                         "process")});
    // With no finding there is only the message; no check window may be in front.
    EXPECT_EQ(qobject_cast<DataCheckWindow*>(main->activeChild()), nullptr);

    // One outlet loses its weight: its row opens its outlet window.
    const int estSN = scalar(QStringLiteral("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5")).toInt();
    // Spoiling the weight of exactly one outlet makes the expected result exact: one finding, for
    // this number.
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {estSN});
    // Drops the success message of the first check, so that the empty list expected below speaks
    // for the second check alone.
    shell->program.clear();
    clickWithMouse(main->startMenu()->button(4));
    auto* check = qobject_cast<DataCheckWindow*>(main->activeChild());
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(shell->program.texts().isEmpty());
    auto* grid = child<FlexGrid>(check, "flex");
    // Row 0 is the heading, so two rows mean one finding, which is read from row 1.
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->text(1, 3), QStringLiteral("Missing Outlet Weight! "));
    EXPECT_EQ(grid->text(1, 5), QString::number(estSN));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(grid, 1, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(grid, 1, 0));
    QCoreApplication::processEvents();  // the outlet opens once the grid has handled the double-click
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    EXPECT_EQ(child<QLineEdit>(outlet, "txtEstSN")->text().trimmed(), QString::number(estSN));
}

TEST_P(ValidationWindowsInTheProgram, TheDataMenuShowsTheStatusesAndACellButtonOpensTheOutlet) {
    // The dialog runs inside trigger(), which does not return until it is closed, so its answer
    // has to be arranged beforehand.
    whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { d->cmdOK_Click(); });
    main->menuItem(QStringLiteral("MnuchkData"))->trigger();
    auto* status = qobject_cast<DataStatusWindow*>(main->activeChild());
    ASSERT_NE(status, nullptr);
    auto* grid = child<FlexGrid>(status, "flex");
    ASSERT_GT(grid->rows(), 1);
    // The number is read before any click, from column 8 here, whereas the check's grid has it in
    // column 5.
    const QString estSN = grid->text(1, 8);
    // Starting from column 0 makes the click on column 1 a move to another cell; the cell button
    // is looked up only after that click.
    grid->setCurrentCell(1, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(grid, 1, 1));
    auto* button = status->findChild<QToolButton*>(QStringLiteral("cellButton"));
    ASSERT_NE(button, nullptr);
    clickWithMouse(button);
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    EXPECT_EQ(child<QLineEdit>(outlet, "txtEstSN")->text().trimmed(), estSN);
}

VAD_BOTH_KINDS(ValidationWindowsInTheProgram);
