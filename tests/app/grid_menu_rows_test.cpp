// A new user on the example register selects a row of a grid, then right-clicks another
// row and chooses an item of the pop-up menu with the mouse, in every window whose grid
// has one. Every item acts on the row under the pointer, not on the row selected before;
// below the last row, on none.
#include "app/start_menu_window.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "tests/app/grid_menu_program.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/products/classification_rows.h"
#include "ui/products/classification_window.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/cell_note_window.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/grid_hosts.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/outlier_window.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <functional>

namespace {

const QString P = QStringLiteral("11.01.11.1_02");  // outlet 1's Basmati rice, varieties a and b
const QString M = QStringLiteral("11.01.14.2_01");  // outlet 1's powdered milk, varieties a, b and c

// Row 0 is skipped as the heading. Cells are trimmed before the comparison, so an indented code or
// title still matches, and the topmost match wins.
int rowHolding(const FlexGrid& grid, int col, const QString& text) {
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.text(r, col).trimmed() == text)
            return r;
    // Two rows that are both missing come back equal, as -1, and stop at the ASSERT_NE in
    // chooseOnAnotherRow.
    return -1;
}

// Fixture with one method per window: it opens the window as a user would, then hands the grid to
// outletItems or makes its own choices with chooseOnAnotherRow. The tests reach these methods
// through run(), which looks them up in menuWindows().
class GridMenuRows : public GridMenuProgram {
public:
    // Every window whose grid pops a menu up, by its design name, and how the user goes
    // through its items.
    struct MenuWindow {
        // Must equal the form name in GridHosts(), because the table test compares the two as
        // text.
        const char* form;
        // A pointer to a member rather than a bound call, so the table can be built and read
        // without a fixture object, as the plain TEST near the end does.
        void (GridMenuRows::*everyItem)();
    };
    static const QList<MenuWindow>& menuWindows();

protected:
    // The user selects the row selected with a left click, then right-clicks the row
    // pointed at and chooses the item.
    void chooseOnAnotherRow(QWidget* window, FlexGrid& grid, int selected, int pointed, const char* item,
                            int col = -1) {
        SCOPED_TRACE(item);
        // On one and the same row, an item acting on the selection could not be told from one
        // acting on the row under the pointer. A failed ASSERT leaves this helper only; the
        // calling method goes on to its own checks.
        ASSERT_NE(selected, pointed);
        // The item chosen before may have left another window in front, so the window is brought
        // back before each choice.
        main->activateChild(window);
        (void)QTest::qWaitFor([&] { return main->activeChild() == window; }, 5000);
        QCoreApplication::processEvents();
        ClickRow(grid, selected);
        QCoreApplication::processEvents();
        // Proves that the selection really stands on the other row; without that the right-click
        // would test nothing.
        ASSERT_EQ(grid.currentRow(), selected);
        // A column is passed where the item depends on the cell and not just on the row, as with
        // the note in the classification picker.
        ChooseMenuItem(col < 0 ? RightClickRow(grid, pointed) : RightClickCell(grid, pointed, col), item);
    }

    // A host of the grid menu: its items open the outlet of the row under the pointer,
    // and the outlet list's clones it.
    void outletItems(QWidget* window, FlexGrid& grid, int snCol, bool outletList = false) {
        ASSERT_NE(window, nullptr);
        // The first row that holds an outlet. Its EstSN, read from snCol, is the wrong answer in
        // the checks below.
        const int selected = outletRow(grid, snCol);
        ASSERT_GT(selected, 0);
        const QString other = grid.text(selected, snCol).trimmed();
        int pointed = selected;
        // A list may hold several rows of one outlet, so a different row is not enough. With the
        // outlets 1, 1, 2 in successive rows, the first is selected, the second is passed over and
        // the third is pointed at. The loop also ends when no further outlet row is found, which
        // the next assertion reports.
        while (pointed > 0 && grid.text(pointed, snCol).trimmed() == other)
            pointed = outletRow(grid, snCol, pointed + 1);
        ASSERT_GT(pointed, 0) << "a second outlet's row";
        const QString estSN = grid.text(pointed, snCol).trimmed();

        chooseOnAnotherRow(window, grid, selected, pointed, "mnuEditEst");
        EXPECT_EQ(estSNOf(inFront<OutletWindow>()), estSN);
        chooseOnAnotherRow(window, grid, selected, pointed, "mnuEditProd");
        EXPECT_EQ(estSNOf(inFront<ProductWindow>()), estSN);
        chooseOnAnotherRow(window, grid, selected, pointed, "mnuPrice");
        EXPECT_EQ(estSNOf(inFront<PriceInputWindow>()), estSN);
        {
            int noted = -1;
            // The watch is set up before the choice because a modal dialog holds up the click
            // until it closes. The callback takes the key while the dialog exists and rejects it
            // to let the test go on; noted stays -1 if no dialog comes.
            ModalWatch<NotesEditorDialog> notes([&](NotesEditorDialog* d) {
                noted = d->key().intEstSN;
                d->reject();
            });
            chooseOnAnotherRow(window, grid, selected, pointed, "mnuNotes");
            EXPECT_EQ(notes.seen, 1);
            EXPECT_EQ(QString::number(noted), estSN);
        }
        // Clone and delete change tblEst and are tried for the outlet list alone.
        if (!outletList)
            return;
        const QVariant id = scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {estSN});
        // The two outlets need different EstIDs, or the EstID of the copy would not show which row
        // was cloned.
        ASSERT_NE(id, scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {other}));
        const int outlets = count(QStringLiteral("tblEst"));
        chooseOnAnotherRow(window, grid, selected, pointed, "mnuClone");
        ASSERT_EQ(count(QStringLiteral("tblEst")), outlets + 1);
        // The copy is taken to be the outlet with the highest EstSN: it has a new EstSN but the
        // EstID of the outlet it was made from.
        const int copy = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
        EXPECT_EQ(scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {copy}), id);

        // The copy deleted from its own row's menu; the row selected stays.
        const int copyRow = rowHolding(grid, snCol, QString::number(copy));
        ASSERT_GT(copyRow, 0);
        // Queued before the choice, for the question that the deletion asks.
        shell->program.answers = {QMessageBox::Yes};
        // The row to select is looked up again, since row numbers read before the clone need not
        // hold in the refilled list.
        chooseOnAnotherRow(window, grid, outletRow(grid, snCol), copyRow, "mnuDel");
        EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {copy}), 0);
        // Back at the count from before the clone: the copy went and no other outlet with it.
        EXPECT_EQ(count(QStringLiteral("tblEst")), outlets);
    }

    // The user selects an outlet's row, then right-clicks the empty space below the last
    // row: the items of a row are off, and choosing them acts on no outlet.
    void belowTheRows(QWidget* window, FlexGrid& grid, int snCol) {
        ASSERT_NE(window, nullptr);
        main->activateChild(window);
        (void)QTest::qWaitFor([&] { return main->activeChild() == window; }, 5000);
        // A row is selected first so that an item falling back on the selection would have an
        // outlet to act on and be caught.
        ClickRow(grid, outletRow(grid, snCol));
        const int windows = int(main->mdiArea()->subWindowList().size());
        const int outlets = count(QStringLiteral("tblEst"));
        shell->program.clear();
        // A standing answer, unlike the queued answers elsewhere. Should an item ask something
        // after all, it is refused and its text shows up in the check below. It is reset at the
        // end so that it does not carry over into the choices that follow.
        shell->program.answer = QMessageBox::No;
        ModalWatch<NotesEditorDialog> notes;
        for (const char* item : {"mnuEditEst", "mnuEditProd", "mnuPrice", "mnuNotes", "mnuClone", "mnuDel"}) {
            SCOPED_TRACE(item);
            // The menu is popped up afresh for each item, since choosing one closes it.
            QMenu* menu = RightClickBelowRows(grid);
            ASSERT_NE(menu, nullptr);
            EXPECT_FALSE(child<QAction>(menu, QString::fromLatin1(item))->isEnabled());
            // Refresh needs no row, so it stays on; this shows that the items are off one by one
            // and not the menu as a whole.
            EXPECT_TRUE(child<QAction>(menu, QStringLiteral("mnuRefresh1"))->isEnabled());
            ChooseMenuItem(menu, item);
        }
        EXPECT_EQ(shell->program.texts(), QStringList());
        EXPECT_EQ(notes.seen, 0);
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), windows);
        EXPECT_EQ(main->activeChild(), window);
        EXPECT_EQ(count(QStringLiteral("tblEst")), outlets);
        shell->program.answer = QMessageBox::NoButton;
    }

    ProductWindow* products() {
        Commands::run(CommandId::LoadProduct, {1, {}, {}, {}});
        return inFront<ProductWindow>();
    }
    PriceHistoryWindow* history(const QString& code) {
        Commands::run(CommandId::LoadEditPrice, {1, code});
        return inFront<PriceHistoryWindow>();
    }
    QString storedFlag(const QString& code, const QDate& date) {
        return scalar(QStringLiteral("SELECT Value1_Flag FROM tblPrice WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                      {code, date})
            .toString();
    }
    int storedCodes(const QString& code) {
        return count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {code});
    }

    // Runs the method of the first entry with this form name. A name missing from the table fails
    // the test instead of passing with nothing done.
    void run(const char* form) {
        for (const MenuWindow& window : menuWindows())
            if (qstrcmp(window.form, form) == 0)
                return (this->*window.everyItem)();
        FAIL() << form << " is not in the table";
    }

    void outletSearch() {
        QTest::mouseClick(main->startMenu()->button(2), Qt::LeftButton);
        auto* search = inFront<OutletSearchWindow>();
        ASSERT_NE(search, nullptr);
        // One outlet found by its ID, a list shorter than its grid.
        main->activateWindow();
        // The keys below go to QApplication::focusWidget(), which is null while no window of the
        // program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        clickButton(search, QStringLiteral("optEstID"));
        clickWithMouse(child<QWidget>(search, QStringLiteral("txtEstID")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O-0004"));
        clickButton(search, QStringLiteral("cmdGo"));
        belowTheRows(search, *child<FlexGrid>(search, "fg1"), OutletListCol::Sn);
        // The search by ID left one outlet, and outletItems needs two different ones, so the full
        // list is fetched first.
        clickButton(search, QStringLiteral("optListall"));
        outletItems(search, *child<FlexGrid>(search, "fg1"), OutletListCol::Sn, true);
    }
    void outletSelection() {
        main->menuItem(QStringLiteral("mnuIMEX"))->trigger();
        auto* selection = main->findChild<OutletSelectionWindow*>();
        ASSERT_NE(selection, nullptr);
        outletItems(selection, *child<FlexGrid>(selection, "fg1"), OutletListCol::Sn);
    }
    void dataCheck() {
        // Two outlets lose their weight: the check lists both.
        const QueryResult active = query(QStringLiteral("SELECT EstSN FROM tblEst WHERE EstStatus = 5 ORDER BY EstSN"));
        // The first two active outlets are given a weight of 0 before the check is opened, which
        // provides the two different outlets that outletItems looks for.
        ASSERT_GT(active.rowCount(), 1);
        for (int i : {0, 1})
            exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {active.cell(i, 0)});
        QTest::mouseClick(main->startMenu()->button(4), Qt::LeftButton);
        auto* check = inFront<DataCheckWindow>();
        ASSERT_NE(check, nullptr);
        // 5 is the column of this grid that holds the EstSN; the other windows pass their own
        // column in the same way.
        belowTheRows(check, *child<FlexGrid>(check, "flex"), 5);
        outletItems(check, *child<FlexGrid>(check, "flex"), 5);
    }
    void dataStatus() {
        // Registered before the menu item is triggered, because the date dialog is modal and
        // trigger() does not return until it is closed.
        whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { d->cmdOK_Click(); });
        main->menuItem(QStringLiteral("MnuchkData"))->trigger();
        auto* status = inFront<DataStatusWindow>();
        ASSERT_NE(status, nullptr);
        outletItems(status, *child<FlexGrid>(status, "flex"), 8);
    }
    void compilationPreview() {
        CompileWindow* compile = previewFromTheDataMenu();
        ASSERT_NE(compile, nullptr);
        outletItems(compile, *child<FlexGrid>(compile, "fg"), 8);
    }
    void outlierDetection() {
        CompileWindow* compile = previewFromTheDataMenu();
        ASSERT_NE(compile, nullptr);
        QTest::mouseClick(child<QPushButton>(compile, "cmdValidate"), Qt::LeftButton);
        auto* outliers = inFront<OutlierWindow>();
        ASSERT_NE(outliers, nullptr);
        outletItems(outliers, *outliers->resultGrid(), 7);
    }
    void compilationReport() {
        main->menuItem(QStringLiteral("mnuImputation"))->trigger();
        CompileWindow* compile = ChildWindow::openInstance<CompileWindow>();
        ASSERT_NE(compile, nullptr);
        QTest::mouseClick(child<QPushButton>(compile, "cmdCompile"), Qt::LeftButton);
        auto* report = inFront<CompileReportWindow>();
        ASSERT_NE(report, nullptr);
        outletItems(report, *child<FlexGrid>(report, "fgR"), 8);
    }

    // The product grid: a product above the row right-clicked, a variety chosen under
    // it, and the row itself deleted or cloned.
    void productGrid() {
        ProductWindow* window = products();
        ASSERT_NE(window, nullptr);
        // Takes the window as a parameter and finds its grid on each call, because the clone
        // further down replaces the window.
        const auto row = [](ProductWindow* w, const QString& code) {
            return rowHolding(*child<FlexGrid>(w, "fgProd"), ProductCol::Code, code);
        };
        FlexGrid* grid = child<FlexGrid>(window, "fgProd");

        QString parent;
        {
            // The parent code is read while the picker is open, and Cancel leaves the products as
            // they were for the steps that follow.
            ModalWatch<VarietyPicker> chooser([&](VarietyPicker* picker) {
                parent = child<QLineEdit>(picker, "txtParentCode")->text();
                QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
            });
            chooseOnAnotherRow(window, *grid, row(window, P), row(window, M), "mnuInsertTrans");
            EXPECT_EQ(chooser.seen, 1);
        }
        EXPECT_EQ(parent, M);

        shell->program.answers = {QMessageBox::Yes};
        // Variety a of the rice is selected and variety c of the milk pointed at, so the stored
        // codes show which of the two was deleted.
        chooseOnAnotherRow(window, *grid, row(window, P + 'a'), row(window, M + 'c'), "mnuRemove2");
        EXPECT_EQ(storedCodes(M + 'c'), 0);
        EXPECT_EQ(storedCodes(P + 'a'), 1);
        EXPECT_EQ(row(window, M + 'c'), -1);

        // Cloning opens the window afresh.
        chooseOnAnotherRow(window, *grid, row(window, P + 'a'), row(window, M + 'a'), "mnuCloneTrans");
        EXPECT_EQ(storedCodes(M + QStringLiteral("a1")), 1);
        EXPECT_EQ(storedCodes(P + QStringLiteral("a1")), 0);

        window = inFront<ProductWindow>();
        ASSERT_NE(window, nullptr);
        grid = child<FlexGrid>(window, "fgProd");
        const int milk = row(window, M);
        // The empty row takes the place of the row pointed at and pushes it down: with the milk in
        // row 5, row 5 turns empty and the milk moves to row 6. The rice still in row 1 shows that
        // nothing was inserted above the selected row.
        chooseOnAnotherRow(window, *grid, row(window, P), milk, "mnuInsertPrice2");
        EXPECT_TRUE(grid->text(milk, ProductCol::Code).isEmpty());
        EXPECT_EQ(row(window, M), milk + 1);
        EXPECT_EQ(grid->text(1, ProductCol::Code), P);
    }

    // The price history: a price flagged and unflagged, a row inserted above, an
    // observation deleted and a base price estimated from the row right-clicked.
    void priceHistory() {
        const QString code = P + 'a';
        PriceHistoryWindow* window = history(code);
        ASSERT_NE(window, nullptr);
        FlexGrid& grid = window->grid();
        // The observations start at row 6, one a month: January 2002 in row 6, March in row 8,
        // April in row 9.
        const int first = 6;
        const int third = 8;
        const QString thirdDate = grid.text(third, PriceHistoryCol::Date);
        const auto priceColour = [&](int row) { return grid.cellForeColor(row, PriceHistoryCol::Price); };

        // March is flagged, then January, then March unflagged, with the other row selected each
        // time. That leaves January flagged and March not. Acting on the selected row instead
        // would end the other way round, with March flagged and January not.
        chooseOnAnotherRow(window, grid, first, third, "mnuFlagPrice");
        EXPECT_EQ(priceColour(third), kImputedColor);
        EXPECT_NE(priceColour(first), kImputedColor);
        chooseOnAnotherRow(window, grid, third, first, "mnuFlagPrice");
        chooseOnAnotherRow(window, grid, first, third, "mnuCommit");
        EXPECT_NE(priceColour(third), kImputedColor);
        EXPECT_EQ(priceColour(first), kImputedColor);
        // The colours show the grid alone; saving lets the flags be read back from tblPrice.
        QTest::mouseClick(child<QPushButton>(window, "cmdSave"), Qt::LeftButton);
        EXPECT_EQ(storedFlag(code, QDate(2002, 1, 1)), kImputedFlag);
        EXPECT_EQ(storedFlag(code, QDate(2002, 3, 1)), kActualFlag);

        window = history(code);
        ASSERT_NE(window, nullptr);
        FlexGrid& again = window->grid();
        // Row 8 turns empty and March moves from row 8 to row 9, so the deletion below points at
        // third + 1.
        chooseOnAnotherRow(window, again, first, third, "mnuInsertPrice");
        EXPECT_TRUE(again.text(third, PriceHistoryCol::Date).isEmpty());
        EXPECT_EQ(again.text(third + 1, PriceHistoryCol::Date), thirdDate);
        EXPECT_FALSE(again.text(first, PriceHistoryCol::Date).isEmpty());

        shell->program.answers = {QMessageBox::Yes};
        chooseOnAnotherRow(window, again, first, third + 1, "mnuRemove");
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                        {code, QDate(2002, 3, 1)}),
                  0);
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                        {code, QDate(2002, 1, 1)}),
                  1);

        // The estimate from the fourth observation (April, 2.34), which the question names.
        shell->settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2001"));
        // With March deleted from row 9, April has moved up into it, while the empty row inserted
        // before still stands in row 8.
        const QString fourthDate = again.text(third + 1, PriceHistoryCol::Date);
        ASSERT_EQ(fourthDate, DateTexts::shortDate(QDate(2002, 4, 1)));
        // Clears the texts of the earlier questions, so that the size of 1 below counts this
        // question alone. Cancel then leaves the prices as they are.
        shell->program.clear();
        shell->program.answers = {QMessageBox::Cancel};
        chooseOnAnotherRow(window, again, first, third + 1, "mnuDeflate");
        ASSERT_EQ(shell->program.texts().size(), 1);
        EXPECT_TRUE(shell->program.texts().first().startsWith(QStringLiteral("You are about to deflate using ") +
                                                              fourthDate +
                                                              QStringLiteral(" price, and a value of 2.34")))
            << shell->program.texts().first().toStdString();
    }

    // The time-series report picked from for a base price: the index of the row
    // right-clicked deflates the price.
    void timeSeriesDeflator() {
        shell->settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2001"));
        PriceHistoryWindow* window = history(P + 'a');
        ASSERT_NE(window, nullptr);
        shell->program.answers = {QMessageBox::Ok};
        chooseOnAnotherRow(window, window->grid(), 6, 8, "mnuDeflate");  // 1 March 2002, 2.34
        auto* report = ChildWindow::openInstance<TimeSeriesReportWindow>();
        ASSERT_NE(report, nullptr);
        ASSERT_EQ(report->FormState, 9);
        // The report's lines as a built report shows them: two indices of March 2002.
        auto* lines = child<QGroupBox>(report, "Frame6");
        // Mouse events do not reach a disabled or hidden widget, so the group around the grid is
        // switched on and shown before the rows are clicked.
        lines->setEnabled(true);
        lines->show();
        FlexGrid& flex = report->flex();
        flex.setRows(3);
        flex.setCols(2);
        flex.setValue(0, 0, QStringLiteral("Code"));
        flex.setValue(0, 1, QStringLiteral("03/2002"));
        flex.setValue(1, 0, QStringLiteral("11.01.11.1"));
        // The two indices differ so that the result tells the rows apart: the selected row would
        // give 2.34 / (150 / 100) = 1.56, the row pointed at gives 1.95.
        flex.setValue(1, 1, 150.0);
        flex.setValue(2, 0, QStringLiteral("11.01.11"));
        flex.setValue(2, 1, 120.0);
        chooseOnAnotherRow(report, flex, 1, 2, "mnuSelDeflator");
        // 2.34 / (120 / 100), by hand.
        EXPECT_NEAR(window->grid().value(6, PriceHistoryCol::Price).toDouble(), 1.95, 1e-9);
    }

    // The classification picker of a product row: the note of the cell and the code of
    // the row right-clicked.
    void classificationPicker() {
        ProductWindow* window = products();
        ASSERT_NE(window, nullptr);
        FlexGrid& grid = *child<FlexGrid>(window, "fgProd");
        const QRect button = grid.cellRect(1, ProductCol::Code);
        // The button sits at the right edge of the Code cell, so the click goes 5 pixels inside
        // that edge, at half the height of the row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(button.right() - 5, button.center().y()));
        QCoreApplication::processEvents();
        auto* picker = inFront<ClassificationWindow>();
        ASSERT_NE(picker, nullptr);
        FlexGrid& list = *child<FlexGrid>(picker, "vsfg");
        const int basmati = rowHolding(list, ClassificationCol::Title, QStringLiteral("Basmati rice, 1 kg"));
        const int rice = rowHolding(list, ClassificationCol::Title, QStringLiteral("Rice"));
        const int maize = rowHolding(list, ClassificationCol::Title, QStringLiteral("Maize meal, 1 kg"));
        ASSERT_GT(basmati, 0);
        ASSERT_GT(rice, 0);
        ASSERT_GT(maize, 0);

        // The note belongs to a cell, so the right-click has to land in the Title column.
        chooseOnAnotherRow(picker, list, basmati, rice, "mnuNote", ClassificationCol::Title);
        QString note;
        // The note window is looked for among the top-level widgets, and the visible one is taken.
        // It is closed once read, so that it does not stand over the next choice.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<CellNoteWindow*>(top); shown && shown->isVisible()) {
                note = shown->note();
                shown->close();
            }
        EXPECT_EQ(note.trimmed(), QStringLiteral("Includes all kinds of rice, sold loose or packed."));

        chooseOnAnotherRow(picker, list, basmati, maize, "mnuSelect");
        // The picker was opened from row 1 of the product grid, so the code chosen lands there. It
        // is the maize code, not that of the Basmati row selected.
        EXPECT_EQ(grid.text(1, ProductCol::Code), QStringLiteral("11.01.11.2_02"));
    }
};

// Built on the first call and shared by run() and the table test. A window whose grid gains the
// menu needs a method above, an entry here and a TEST_P below.
const QList<GridMenuRows::MenuWindow>& GridMenuRows::menuWindows() {
    static const QList<MenuWindow> windows = {
        {"frmEstEdit", &GridMenuRows::outletSearch},
        {"frmEstSel", &GridMenuRows::outletSelection},
        {"frmDataChecker", &GridMenuRows::dataCheck},
        {"frmDiveIndicator", &GridMenuRows::dataStatus},
        {"frmCompile1", &GridMenuRows::compilationPreview},
        {"frmStats", &GridMenuRows::outlierDetection},
        {"frmReport", &GridMenuRows::compilationReport},
        {"frmProd", &GridMenuRows::productGrid},
        {"frmEditPrice", &GridMenuRows::priceHistory},
        {"frmFRpt", &GridMenuRows::timeSeriesDeflator},
        {"frmSelectProd", &GridMenuRows::classificationPicker},
    };
    return windows;
}

// The table holds every host of the grid menu.
TEST(GridMenuRowsTable, HoldsEveryHostOfTheGridMenu) {
    // A plain TEST in a suite of its own name, because GoogleTest does not allow one suite to mix
    // it with tests on a fixture class. It compares names and opens no window.
    QStringList forms;
    for (const GridHost& host : GridHosts())
        forms << host.form;
    // Checked in one direction: a host without an entry fails, an entry that GridHosts() does not
    // name passes.
    for (const QString& form : forms) {
        bool listed = false;
        for (const GridMenuRows::MenuWindow& window : GridMenuRows::menuWindows())
            listed = listed || form == QLatin1String(window.form);
        EXPECT_TRUE(listed) << form.toStdString();
    }
}

// An entry in the table runs nothing by itself; each of these tests starts one by its form name,
// and a failure then names the window.
TEST_P(GridMenuRows, OutletSearch) { run("frmEstEdit"); }
TEST_P(GridMenuRows, OutletSelectionOfThePriceWorkbook) { run("frmEstSel"); }
TEST_P(GridMenuRows, PreCompileDataCheck) { run("frmDataChecker"); }
TEST_P(GridMenuRows, DataStatusIndicator) { run("frmDiveIndicator"); }
TEST_P(GridMenuRows, CompilationPreview) { run("frmCompile1"); }
TEST_P(GridMenuRows, OutlierDetection) { run("frmStats"); }
TEST_P(GridMenuRows, CompilationReport) { run("frmReport"); }
TEST_P(GridMenuRows, ProductGrid) { run("frmProd"); }
TEST_P(GridMenuRows, PriceHistory) { run("frmEditPrice"); }
TEST_P(GridMenuRows, TimeSeriesReportAsDeflatorPicker) { run("frmFRpt"); }
TEST_P(GridMenuRows, ClassificationPicker) { run("frmSelectProd"); }

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated with parameters, so
// the tests above depend on this line.
VAD_BOTH_KINDS(GridMenuRows);

}  // namespace
