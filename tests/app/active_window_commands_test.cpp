#include "engine/compile/report_table.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/child_window.h"
#include "ui/shared/routed_window.h"
#include "ui/shared/window_printer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// A window of the main area that offers every routed command and records which ran,
// standing in for the real window of its name.
class RoutedTestWindow
    : public ChildWindow
    , public RoutedWindow {
public:
    RoutedTestWindow(EngineContext& context, const QString& name)
        : ChildWindow(context, name), box(new QLineEdit(this)), grid(new FlexGrid(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(grid);
        // The caption differs from the name, so a print job named after the title can be told from
        // one named after the window.
        setWindowTitle(name + QStringLiteral(" caption"));
    }
    void routedSave() override { calls << QStringLiteral("save"); }
    void routedDelete() override { calls << QStringLiteral("delete"); }
    void routedRefresh() override { calls << QStringLiteral("refresh"); }
    // Offered under every name, even where the window is printed as an image: having a grid does
    // not by itself make the grid the thing printed.
    const FlexGrid* printedGrid() const override { return grid; }

    QLineEdit* box;
    FlexGrid* grid;
    // In the order of arrival, so a comparison also catches a wrong order or a command that came
    // twice.
    QStringList calls;
};

}  // namespace

class ActiveWindowCommands : public AppTest {
protected:
    void SetUp() override {
        main = &shell.startWithAllWindows();
        // A disabled QAction ignores trigger(), and a test expecting no effect would then pass
        // without having tried anything.
        for (QAction* a : main->findChildren<QAction*>())
            a->setEnabled(true);
        // Comes last, so that nothing recorded during the start counts in a test's checks.
        shell.program.clear();
    }
    // The newest window is expected in front: several tests trigger a command right after this
    // without calling bringToFront().
    RoutedTestWindow* open(const QString& name) {
        auto* window = new RoutedTestWindow(EngineContext::global(), name);
        main->showChild(window, MainFrame::Show::Normal);
        return window;
    }
    void toolbar(const QString& key) { main->toolButton(key)->trigger(); }
    void bringToFront(QWidget* window) {
        main->activateChild(window);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(main->activeChild(), window);
    }
    // A reference, so printed().clear() empties the record itself and not a copy.
    QList<PrintJob>& printed() { return shell.program.printed; }

    MainWindow* main = nullptr;
};

TEST_F(ActiveWindowCommands, SaveReachesTheWindowInFrontOnlyOfTwoOfAKind) {
    // Two windows of each name: routing by name alone could pick the wrong twin.
    RoutedTestWindow* windows[] = {open(QStringLiteral("frmEstNew")), open(QStringLiteral("frmEstNew")),
                                   open(QStringLiteral("frmProd")), open(QStringLiteral("frmProd"))};
    for (RoutedTestWindow* front : windows) {
        bringToFront(front);
        toolbar(QStringLiteral("Save"));
        for (RoutedTestWindow* w : windows)
            EXPECT_EQ(w->calls, w == front ? QStringList{QStringLiteral("save")} : QStringList{});
        // In the next round this window is no longer in front and must have an empty list.
        front->calls.clear();
    }
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(ActiveWindowCommands, EachWindowGetsTheCommandsOfItsRowOnly) {
    struct Case {
        const char* window;
        // What the window in front has recorded after the three buttons, pressed in that order; a
        // missing word means the command was not passed on.
        QStringList afterSaveDeleteRefresh;
    };
    const Case cases[] = {
        {"frmEstNew", {"save", "delete", "refresh"}},
        {"frmProd", {"save", "delete"}},  // its refresh is not the toolbar's
        {"frmEstEdit", {"refresh"}},
        {"frmReport", {}},
        {"frmestnew", {}},  // names compared exactly
        {"frmConfig", {}},
    };
    for (const Case& c : cases) {
        // Opened first and so left behind its twin. Each case checks two new windows, so those of
        // earlier cases can stay open.
        RoutedTestWindow* other = open(QString::fromLatin1(c.window));
        RoutedTestWindow* front = open(QString::fromLatin1(c.window));
        for (const char* key : {"Save", "Delete", "Refresh"})
            toolbar(QString::fromLatin1(key));
        EXPECT_EQ(front->calls, c.afterSaveDeleteRefresh) << c.window;
        EXPECT_TRUE(other->calls.isEmpty()) << c.window;
    }
}

TEST_F(ActiveWindowCommands, EditOperationsActOnTheFocusedTextBoxOnly) {
    RoutedTestWindow* window = open(QStringLiteral("frmEstNew"));
    QClipboard* clipboard = QApplication::clipboard();
    // A text the box never holds, so an unwanted copy would show.
    clipboard->setText(QStringLiteral("on the clipboard"));
    // setText() also empties the line edit's undo history, which is why Redo and Undo below have
    // nothing to change.
    window->box->setText(QStringLiteral("Central market"));
    window->box->setFocus();
    window->box->setSelection(0, 7);

    // A grid in focus: nothing happens.
    window->grid->setFocus();
    toolbar(QStringLiteral("Copy"));
    toolbar(QStringLiteral("Cut"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("on the clipboard"));
    EXPECT_EQ(window->box->text(), QStringLiteral("Central market"));

    window->box->setFocus();
    Commands::run(CommandId::EditOperation, {QStringLiteral("Redo")});
    EXPECT_EQ(window->box->text(), QStringLiteral("Central market"));
    toolbar(QStringLiteral("Undo"));  // nothing to undo
    EXPECT_EQ(window->box->text(), QStringLiteral("Central market"));

    toolbar(QStringLiteral("Copy"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Central"));
    // Six characters from position 8 are "market". The cut leaves "Central " with its space and
    // the cursor at the end, so two pastes give "Central marketmarket".
    window->box->setSelection(8, 6);
    toolbar(QStringLiteral("Cut"));
    EXPECT_EQ(window->box->text(), QStringLiteral("Central "));
    EXPECT_EQ(clipboard->text(), QStringLiteral("market"));
    toolbar(QStringLiteral("Paste"));
    toolbar(QStringLiteral("Paste"));
    EXPECT_EQ(window->box->text(), QStringLiteral("Central marketmarket"));
    toolbar(QStringLiteral("Undo"));
    // Only a change is required; how much one undo step takes back is left to the line edit.
    EXPECT_NE(window->box->text(), QStringLiteral("Central marketmarket"));
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(ActiveWindowCommands, PrintsTheReportGridWithItsLayout) {
    auto* report = new CompileReportWindow(EngineContext::global());
    main->showChild(report, MainFrame::Show::Normal);
    ReportTable table;
    table.rows.push_back(
        {QStringLiteral("Total"), 0, QStringLiteral("0"), QStringLiteral("All items"), 1.0, 1.0, 100.0, std::nullopt});
    report->gReport(table, QStringLiteral("06/2002"), QStringLiteral("07/2002"), QStringLiteral("08/2002"), 2, 5);
    main->menuItem(QStringLiteral("mnuPrint"))->trigger();
    // Must stop the test here, as reading element 0 of an empty list is invalid.
    ASSERT_EQ(printed().size(), 1);
    const PrintJob& job = printed()[0];
    EXPECT_EQ(job.layout.documentName, QStringLiteral("VAD Index"));
    EXPECT_TRUE(job.layout.showDialog);
    EXPECT_EQ(job.layout.sideMargin, 740);
    EXPECT_EQ(job.layout.verticalMargin, 1440);
    EXPECT_EQ(job.grid, child<FlexGrid>(report, "fgR"));
    EXPECT_EQ(job.rowLabels, QList<int>({1, 2, 3}));  // region, level and code head every page of columns
    EXPECT_TRUE(job.image.isNull());
}

TEST_F(ActiveWindowCommands, PrintsTheGridsOfTheWindowsOfItsTable) {
    struct Case {
        const char* window;
        const char* documentName;
        bool dialog;
        int sideMargin;
    };
    // The third row differs in both columns: no dialog, and a side margin of 1440 instead of 740.
    for (const Case& c : {Case{"frmEstEdit", "Edit Outlet", true, 740}, Case{"frmCompile1", "Preview Data", true, 740},
                          Case{"frmEditPrice", "Edit Price", false, 1440}}) {
        // Each round expects exactly one job and reads it at index 0.
        printed().clear();
        RoutedTestWindow* window = open(QString::fromLatin1(c.window));
        main->menuItem(QStringLiteral("mnuPrint"))->trigger();
        ASSERT_EQ(printed().size(), 1);
        EXPECT_EQ(printed()[0].layout.documentName, QString::fromLatin1(c.documentName));
        EXPECT_EQ(printed()[0].layout.showDialog, c.dialog) << c.window;
        EXPECT_EQ(printed()[0].layout.sideMargin, c.sideMargin) << c.window;
        EXPECT_EQ(printed()[0].layout.verticalMargin, 1440);
        EXPECT_EQ(printed()[0].grid, window->grid);
    }
}

TEST_F(ActiveWindowCommands, PrintsTheImageOfAnyOtherWindowAndNothingWithoutOne) {
    RoutedTestWindow* window = open(QStringLiteral("frmEstNew"));
    window->resize(400, 300);
    window->box->setText(QStringLiteral("Central market"));
    main->menuItem(QStringLiteral("mnuPrint"))->trigger();
    ASSERT_EQ(printed().size(), 1);
    // Refers into the list that is cleared further down, so it must not be read after that.
    const PrintJob& job = printed()[0];
    EXPECT_EQ(job.grid, nullptr);
    EXPECT_FALSE(job.layout.showDialog);
    EXPECT_EQ(job.layout.documentName, QStringLiteral("frmEstNew caption"));
    EXPECT_EQ(job.image.size(), window->grab().toImage().size());
    // The window is grabbed again for comparison, so nothing may change its look between printing
    // and this line.
    EXPECT_EQ(job.image, window->grab().toImage());

    main->mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    printed().clear();
    main->menuItem(QStringLiteral("mnuPrint"))->trigger();
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(shell.program.boxes.isEmpty());
}

TEST_F(ActiveWindowCommands, AFailedPrintIsReported) {
    open(QStringLiteral("frmEstEdit"));
    // Replaces the printer with one that always throws; the error has to end in a box instead of
    // escaping from trigger() into the test.
    WindowPrinter::setPrinter([](const PrintJob&, QWidget*) {
        throw AppError(ErrorNumber::FileAccess, QStringLiteral("\"Edit Outlet\" could not be printed on x.pdf."));
    });
    main->menuItem(QStringLiteral("mnuPrint"))->trigger();
    ASSERT_EQ(shell.program.boxes.size(), 1);
    EXPECT_TRUE(shell.program.boxes[0].text.contains(QStringLiteral("could not be printed")));
    // The box names the place of the failure as well as the printer's own message.
    EXPECT_TRUE(shell.program.boxes[0].text.contains(QStringLiteral("PrintActiveForm, modUtil")));
}
