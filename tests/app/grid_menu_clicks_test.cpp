// A new user on the example register right-clicks a row of every grid that pops up the
// grid menu and chooses each item with the mouse. The program keeps running (under the
// sanitizers any use of a window, grid or menu that went away fails the test) and each
// item does its work: a window opens on the row's outlet, the list is refreshed, the
// outlet is cloned, the grid is saved.
#include "app/start_menu_window.h"
#include "platform/ui/flex_grid.h"
#include "tests/app/grid_menu_program.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/product_window.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/outlier_window.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Each test opens one host window, takes its grid and hands both to useEveryItem, with the column
// that holds the outlet serial number and a predicate that compares the row count after the
// refresh with the count expected.
class GridMenuClicks : public GridMenuProgram {
protected:
    int outlets() { return count(QStringLiteral("tblEst")); }
    // A new outlet in the register, for a list that a refresh must show.
    void addOutlet() {
        exec(QStringLiteral("INSERT INTO tblEst (EstID, EstName, EstStatus) VALUES ('N-1', 'New Corner Shop', 5)"));
    }

    // Every item of the menu on one outlet's row of a host. refreshed tells whether the
    // list was read again; an outlet list also clones and deletes.
    void useEveryItem(QWidget* host, FlexGrid& grid, int snCol, const std::function<bool()>& refreshed,
                      bool outletList = false) {
        // QPointer turns null when the widget is destroyed. The ASSERT_TRUE(alive) checks below
        // therefore stop the test before the grid reference, which belongs to the host, is used
        // again.
        const QPointer<QWidget> alive(host);
        const int row = outletRow(grid, snCol);
        ASSERT_GT(row, 0);
        // Read once, before any item runs: the next four items must all act on this same outlet,
        // and the list is not read again until mnuRefresh1.
        const QString estSN = grid.text(row, snCol).trimmed();

        choose(host, grid, row, "mnuEditEst");
        // inFront waits up to five seconds and gives null if no such window comes up. estSNOf
        // turns null into an empty string, which cannot equal the positive serial number of the
        // row, so a missing window fails here without a crash.
        EXPECT_EQ(estSNOf(inFront<OutletWindow>()), estSN);
        choose(host, grid, row, "mnuEditProd");
        EXPECT_EQ(estSNOf(inFront<ProductWindow>()), estSN);
        choose(host, grid, row, "mnuPrice");
        EXPECT_EQ(estSNOf(inFront<PriceInputWindow>()), estSN);
        {
            ModalWatch<NotesEditorDialog> notes;
            choose(host, grid, row, "mnuNotes");
            EXPECT_EQ(notes.seen, 1);
        }
        ASSERT_TRUE(alive);

        // The row goes straight into the table, behind the grid's back, so an outlet list can show
        // it only by reading again.
        addOutlet();
        choose(host, grid, outletRow(grid, snCol), "mnuRefresh1");
        ASSERT_TRUE(alive);
        EXPECT_TRUE(refreshed());

        // Clone and delete: the outlet list's only.
        const int before = outlets();
        // The row is looked up again because the refreshed list may have put the new outlet above
        // the earlier one.
        const int cloneRow = outletRow(grid, snCol);
        const QString cloned = grid.text(cloneRow, snCol).trimmed();
        choose(host, grid, cloneRow, "mnuClone");
        ASSERT_TRUE(alive);
        // The count in before already includes the outlet added above, so a difference of 1 is the
        // clone alone. In the other grids the same choice must leave the table as it was.
        EXPECT_EQ(outlets(), before + (outletList ? 1 : 0));
        if (outletList) {
            // The clone is taken to be the outlet with the highest serial number. It must carry
            // the same EstID as its source, so only EstSN tells the two apart.
            const int copy = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
            EXPECT_EQ(scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {copy}),
                      scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {cloned}));
            // Finding the copy by its serial number also shows that the grid lists it without
            // another mnuRefresh1. If it is not listed, copyRow stays -1 and the assertion ends
            // the test.
            int copyRow = -1;
            for (int r = 1; r < grid.rows(); ++r)
                if (grid.text(r, snCol).trimmed() == QString::number(copy))
                    copyRow = r;
            ASSERT_GT(copyRow, 0);
            // The refusal comes first, while the copy is still there to be kept: the count stays
            // at before + 1. Only then does Yes remove it, checked by its own serial number.
            shell->program.answers = {QMessageBox::No};
            choose(host, grid, copyRow, "mnuDel");
            EXPECT_EQ(outlets(), before + 1);
            shell->program.answers = {QMessageBox::Yes};
            choose(host, grid, copyRow, "mnuDel");
            EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {copy}), 0);
        } else {
            // No answer is queued here, and the outlet must survive the choice.
            choose(host, grid, cloneRow, "mnuDel");
            EXPECT_EQ(outlets(), before);
        }
        ASSERT_TRUE(alive);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.txt"));
        // The path is queued before the item asks for it. The temporary directory lives to the end
        // of the method, so the file can still be read below.
        shell->program.inputAnswers = {file};
        choose(host, grid, 1, "mnuSave");
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
        // Each grid row gives one line, the heading included: a heading with 11 outlets has rows()
        // 12 and needs 12 line ends.
        EXPECT_EQ(QString::fromUtf8(saved.readAll()).count(QLatin1Char('\n')), grid.rows());
        EXPECT_TRUE(alive);
        EXPECT_FALSE(shell->program.saw(QStringLiteral("Error Source")))
            << shell->program.texts().join('|').toStdString();
    }
};

TEST_P(GridMenuClicks, OutletSearch) {
    QTest::mouseClick(main->startMenu()->button(2), Qt::LeftButton);
    auto* search = inFront<OutletSearchWindow>();
    ASSERT_NE(search, nullptr);
    FlexGrid& grid = *child<FlexGrid>(search, "fg1");
    // Taken before useEveryItem adds its outlet. The predicate runs right after the refresh and
    // before the clone, so exactly one more row is due.
    const int listed = grid.rows();
    useEveryItem(
        search, grid, OutletListCol::Sn, [&] { return grid.rows() == listed + 1; }, true);
}

TEST_P(GridMenuClicks, OutletSelectionOfThePriceWorkbook) {
    main->menuItem(QStringLiteral("mnuIMEX"))->trigger();
    auto* selection = main->findChild<OutletSelectionWindow*>();
    ASSERT_NE(selection, nullptr) << shell->program.texts().join('|').toStdString();
    FlexGrid& grid = *child<FlexGrid>(selection, "fg1");
    const int listed = grid.rows();
    ASSERT_GT(listed, 1);
    useEveryItem(selection, grid, OutletListCol::Sn, [&] { return grid.rows() == listed + 1; });
}

TEST_P(GridMenuClicks, PreCompileDataCheck) {
    // Two outlets lose their weight; the check lists the first, its Refresh both.
    const QueryResult active = query(QStringLiteral("SELECT EstSN FROM tblEst WHERE EstStatus = 5 ORDER BY EstSN"));
    // Both cell(0, 0) and cell(1, 0) are used below, so two active outlets are needed.
    ASSERT_GT(active.rowCount(), 1);
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {active.cell(0, 0)});
    QTest::mouseClick(main->startMenu()->button(4), Qt::LeftButton);
    auto* check = inFront<DataCheckWindow>();
    ASSERT_NE(check, nullptr);
    FlexGrid& grid = *child<FlexGrid>(check, "flex");
    // The heading and the one outlet without weight: nothing else in the register may fail the
    // check, or the later count of 3 would be wrong.
    ASSERT_EQ(grid.rows(), 2);
    // Changed only after the window has filled its list, so the second outlet can appear only
    // through a refresh. The heading and two outlets make 3 rows.
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {active.cell(1, 0)});
    useEveryItem(check, grid, 5, [&] { return grid.rows() == 3; });
}

TEST_P(GridMenuClicks, DataStatusIndicator) {
    // Set up before the trigger, since the modal dialog would otherwise hold up the test with
    // nobody to press OK.
    whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { d->cmdOK_Click(); });
    main->menuItem(QStringLiteral("MnuchkData"))->trigger();
    auto* status = inFront<DataStatusWindow>();
    ASSERT_NE(status, nullptr);
    FlexGrid& grid = *child<FlexGrid>(status, "flex");
    const int listed = grid.rows();
    // The added outlet is not expected here, so the refreshed list keeps its length.
    useEveryItem(status, grid, 8, [&] { return grid.rows() == listed; });
}

TEST_P(GridMenuClicks, CompilationPreview) {
    CompileWindow* compile = previewFromTheDataMenu();
    ASSERT_NE(compile, nullptr);
    FlexGrid& grid = *child<FlexGrid>(compile, "fg");
    const int listed = grid.rows();
    ASSERT_GT(listed, 2);
    useEveryItem(compile, grid, 8, [&] { return grid.rows() == listed; });
}

TEST_P(GridMenuClicks, OutlierDetection) {
    CompileWindow* compile = previewFromTheDataMenu();
    ASSERT_NE(compile, nullptr);
    // The outlier window is reached from the preview, so the preview has to be open first.
    QTest::mouseClick(child<QPushButton>(compile, "cmdValidate"), Qt::LeftButton);
    auto* outliers = inFront<OutlierWindow>();
    ASSERT_NE(outliers, nullptr);
    FlexGrid& grid = *outliers->resultGrid();
    const int listed = grid.rows();
    useEveryItem(outliers, grid, 7, [&] { return grid.rows() == listed; });
}

TEST_P(GridMenuClicks, CompilationReport) {
    main->menuItem(QStringLiteral("mnuImputation"))->trigger();
    CompileWindow* compile = ChildWindow::openInstance<CompileWindow>();
    ASSERT_NE(compile, nullptr);
    QTest::mouseClick(child<QPushButton>(compile, "cmdCompile"), Qt::LeftButton);
    auto* report = inFront<CompileReportWindow>();
    ASSERT_NE(report, nullptr) << shell->program.texts().join('|').toStdString();
    FlexGrid& grid = *child<FlexGrid>(report, "fgR");
    const int listed = grid.rows();
    useEveryItem(report, grid, 8, [&] { return grid.rows() == listed; });
}

VAD_BOTH_KINDS(GridMenuClicks);

}  // namespace
