/*
 * Compiles August 2002 through the real screens and checks what the report window shows, filters,
 * stores, exports, saves as a page and prints. The stored rows of tblReport are the reference for
 * the grid, and the message boxes, opened addresses and progress log collected by the fixture show
 * what the user would have met. Several tests act from inside a yield of the running work, to
 * prove that a click or a close arriving there is handled. The last test skips the compilation and
 * hands the window a made-up table large enough to load in parts.
 */
#include "platform/core/transaction_gate.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_preview.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/workbook_reader.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/excel_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The values of one tblReport row that the grid is compared with; the flags are kept as text
// because the colour rule depends on the word "Imputed".
struct StoredRow {
    int level;
    double stpr;
    double index;
    QString stprFlag;
    QString indexFlag;
};

// Joins the three values that identify a row on both sides of the comparison. An empty EstSN
// counts as "0", so a row without one gets the same key whether its source gives nothing or a
// zero: label O-1 with code 12 becomes "O-1|12|0" either way.
QString Key(const QString& label, const QString& code, const QString& estSN) {
    return label + '|' + code + '|' + (estSN.isEmpty() ? QStringLiteral("0") : estSN);
}

}  // namespace

class ReportWindow : public CompileScreen {
protected:
    const QDate August{2002, 8, 1};

    // The stored rows of a compilation of August 2002, by outlet label, code and EstSN.
    QHash<QString, StoredRow> stored(int method, int formula) {
        // Method and formula are both part of the filter, because compilations of one month with
        // different formulas are stored side by side. An empty result gives an empty hash, which
        // the tests use as proof that nothing was stored. Rows with equal keys would replace one
        // another here, so the hash would then be smaller than the grid.
        const QueryResult rows =
            query(QStringLiteral("SELECT ISIC, [Code], EstSN, Digit, STPR, DIZ, STPR_Flag, PPI_Flag FROM tblReport "
                                 "WHERE CompileMethod = ? AND ImputeFormula = ? AND Curr_Date = ?"),
                  {method, formula, August});
        QHash<QString, StoredRow> out;
        for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
            out.insert(Key(rows.cell(r, 0).toString(), rows.cell(r, 1).toString(), rows.cell(r, 2).toString()),
                       {rows.cell(r, 3).toInt(), rows.cell(r, 4).toDouble(), rows.cell(r, 5).toDouble(),
                        rows.cell(r, 6).toString(), rows.cell(r, 7).toString()});
        return out;
    }
    // Counts cumulatively, as the level filter does: level 1 takes in the total (0) and the
    // outlets (1), not the outlets alone.
    int levelCount(int method, int formula, int level) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = ? AND ImputeFormula = ? "
                                     "AND Curr_Date = ? AND Digit <= ?"),
                      {method, formula, August, level})
            .toInt();
    }
    void chooseLevel(CompileReportWindow* report, int level) {
        // The level doubles as the index in the list, which holds as long as the entries start at
        // level 0 and rise by one. The click handler is then called directly, so the filter has
        // run by the time this returns.
        child<QComboBox>(report, "cmbLevel")->setCurrentIndex(level);
        report->cmbLevel_Click();
    }
};

TEST_P(ReportWindow, ShowsTheStoredCompilationByOutletWithLevelColoursAndImputedValues) {
    // Each option button is paired with the formula number its compilation is stored under, so the
    // same checks run against two separate sets of rows.
    for (const auto& [option, formula] : {std::pair{"optGeo", 2}, std::pair{"optHybrid", 5}}) {
        SCOPED_TRACE(formula);
        CompileReportWindow* report = compile("optOutlet", option);
        ASSERT_NE(report, nullptr) << boxes.value(0).text.toStdString();
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(report->windowTitle(), QStringLiteral("VAD Index Report"));
        EXPECT_EQ(child<QLabel>(report, QStringLiteral("lblSTPR"))->text(), QStringLiteral("07/2002  --  08/2002"));
        EXPECT_EQ(child<QLabel>(report, QStringLiteral("lblLTPR"))->text(), QStringLiteral("06/2002  --  08/2002"));
        EXPECT_EQ(child<QLabel>(report, QStringLiteral("lblFormula"))->text(),
                  (formula == 2 ? QStringLiteral("Jevons:Geo-Laspeyres") : QStringLiteral("Jevons:Laspeyres")) +
                      QStringLiteral("  --  By Outlet"));
        EXPECT_EQ(child<QComboBox>(report, "cmbLevel")->currentText(), QStringLiteral("8"));

        const QHash<QString, StoredRow> rows = stored(2, formula);
        FlexGrid* grid = child<FlexGrid>(report, "fgR");
        // Equal counts together with the key lookup below tie the grid to the stored set: a
        // missing, extra or repeated grid row would upset one of the two.
        ASSERT_EQ(grid->rows() - 1, rows.size());
        EXPECT_EQ(child<QGroupBox>(report, "Frame2")->title(), QStringLiteral("Total %1 records. ").arg(rows.size()));
        EXPECT_EQ(grid->text(0, 1), QStringLiteral("Region"));
        EXPECT_TRUE(grid->isColumnHidden(0));
        int red = 0, levelZero = 0, levelOne = 0;
        for (int r = 1; r < grid->rows(); ++r) {
            // Grid columns 1, 3 and 8 hold the label, code and EstSN, so this builds the same key
            // that stored() built from the query.
            const QString key = Key(grid->text(r, 1), grid->text(r, 3), grid->text(r, 8));
            ASSERT_TRUE(rows.contains(key)) << key.toStdString();
            const StoredRow& s = rows[key];
            EXPECT_EQ(grid->text(r, 2).toInt(), s.level);
            EXPECT_NEAR(grid->value(r, 5).toDouble(), s.stpr, 1e-9);
            EXPECT_NEAR(grid->value(r, 7).toDouble(), s.index, 1e-9);
            // Red text marks an imputed value from level 2 down. An outlet row is red in its label
            // column whatever its flags say, which is why levels 0 and 1 stay out of the flag
            // comparison.
            const bool stprRed = grid->cellForeColor(r, 5) == QColor(255, 0, 0);
            const bool indexRed = grid->cellForeColor(r, 7) == QColor(255, 0, 0);
            if (s.level >= 2) {  // totals and outlets have coloured text of their own
                EXPECT_EQ(stprRed, s.stprFlag == QLatin1String("Imputed")) << key.toStdString();
                EXPECT_EQ(indexRed, s.indexFlag == QLatin1String("Imputed")) << key.toStdString();
                // Adds one for each red index. The check after the loop that the sum is above zero
                // keeps the colour comparison from passing on data without a single imputed index.
                red += indexRed;
            }
            if (s.level == 0) {
                ++levelZero;
                EXPECT_EQ(grid->cellBackColor(r, 4), QColor(255, 128, 128));
                EXPECT_EQ(grid->cellForeColor(r, 4), QColor(128, 0, 0));
                EXPECT_TRUE(grid->cellFont(r, 4).bold());
            } else if (s.level == 1) {
                ++levelOne;
                EXPECT_EQ(grid->cellBackColor(r, 1), QColor(255, 192, 255));
                EXPECT_EQ(grid->cellForeColor(r, 1), QColor(255, 0, 0));
            } else if (s.level == 8) {
                EXPECT_FALSE(grid->cellBackColor(r, 4).isValid());
            }
        }
        EXPECT_EQ(levelZero, 1);
        EXPECT_EQ(levelOne, 26);  // the active outlets of the example register
        EXPECT_GT(red, 0);

        // The level filter narrows this window's rows and brings them back.
        for (int level : {0, 1, 7}) {
            chooseLevel(report, level);
            // The expected number comes from the database, so the filter is measured against the
            // stored levels and not against the window's own rows. The levels go up from 0, so
            // each pass after the first must also bring back rows that the previous one had
            // dropped.
            EXPECT_EQ(grid->rows() - 1, levelCount(2, formula, level)) << level;
            EXPECT_EQ(child<QGroupBox>(report, "Frame2")->title(),
                      QStringLiteral("Total %1 records. ").arg(grid->rows() - 1));
        }
        chooseLevel(report, 8);
        EXPECT_EQ(grid->rows() - 1, rows.size());
    }
}

TEST_P(ReportWindow, TwoStepImputationStoresImputedPricesAndShowsTheSecondPass) {
    // The setting has to be written before the compilation window opens, because the tick checked
    // below is taken from it at that point.
    settings.write(QStringLiteral("chk2Step"), QStringLiteral("1"));
    openCompile();
    ASSERT_TRUE(child<QCheckBox>(window, QStringLiteral("chkRecursive"))->isChecked());
    child<QDateEdit>(window, "DTPicker1")->setDate(QDate(2002, 7, 1));  // chained on the previous month itself
    // Taken before compiling, since the two-step compilation itself writes imputed prices to
    // tblPrice; the count afterwards has to be higher than this one.
    const int imputedBefore =
        scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE Value1_Flag = 'Imputed'")).toInt();
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr) << boxes.value(0).text.toStdString();
    // Although the compilation makes two passes, one report window appears, and its rows match the
    // stored set.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(child<FlexGrid>(report, "fgR")->rows() - 1, stored(2, 2).size());
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE Value1_Flag = 'Imputed'")).toInt(),
              imputedBefore);
    // Save to DB asks nothing while "Two-Step Imputation" is ticked.
    report->cmdSave_Click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(child<QGroupBox>(report, "Frame2")->title(),
              QStringLiteral("Report statistics has been saved to database."));
}

TEST_P(ReportWindow, EachWindowFiltersExportsAndSavesItsOwnCompilation) {
    CompileReportWindow* geo = compile("optOutlet", "optGeo");
    CompileReportWindow* hybrid = compile("optOutlet", "optHybrid");
    ASSERT_NE(geo, nullptr);
    ASSERT_NE(hybrid, nullptr);
    // The sizes are kept before the month is deleted from tblReport. From then on the windows have
    // nothing but their own copies to save, and whatever the table holds later was put there by
    // the two saves below.
    const int geoRows = geo->report().size();
    const int hybridRows = hybrid->report().size();
    exec(QStringLiteral("DELETE FROM tblReport WHERE Curr_Date = ?"), {August});

    chooseLevel(geo, 1);  // the older window, while the newer one is the last compiled
    // The 27 rows are the total and the 26 active outlets. The other window must keep all of its
    // rows, which shows that the filter works on data held per window.
    EXPECT_EQ(geo->shownRows().size(), 27);
    EXPECT_EQ(child<FlexGrid>(hybrid, "fgR")->rows() - 1, hybridRows);

    // Its export holds its own shown rows.
    clickButton(geo, "cmdExcel");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    const QJsonObject book = ReadWorkbook(gExcelFile());
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"VAD index"}));
    const QJsonArray rows = book["rows"].toArray();
    // One heading row and the 27 shown rows: the export follows the level filter, while the save
    // further down ignores it and stores the full compilation.
    ASSERT_EQ(rows.size(), 28);
    EXPECT_EQ(rows[0].toArray(),
              QJsonArray({"Outlet ID", "Digit", "Code", "Description", "STPR (t to t-1)", "Updated W", "VAD"}));
    EXPECT_TRUE(child<QLabel>(geo, "lblOpenXLS")->isVisible());
    EXPECT_FALSE(child<QLabel>(hybrid, "lblOpenXLS")->isVisible());

    // "Save to DB" stores the window's full compilation with its own formula.
    answer = QMessageBox::No;
    geo->cmdSave_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("DOZ Adorarar"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Do you want to save imputed prices into the database?"));
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);
    // Answering No declines the imputed prices only; the report itself is still stored. Formula 5
    // stays at zero until the second window saves, so the first one did not write under the
    // formula compiled last.
    EXPECT_EQ(stored(2, 2).size(), geoRows);
    EXPECT_EQ(stored(2, 5).size(), 0);
    hybrid->cmdSave_Click();
    EXPECT_EQ(stored(2, 5).size(), hybridRows);
    EXPECT_EQ(child<QGroupBox>(geo, "Frame2")->title(),
              QStringLiteral("Report statistics has been saved to database."));
}

// "Save to DB" clicked in a report window while a compilation saves the same month: the
// click comes through the save's own yield, and would join its transaction. It is
// refused with a message, and one complete set is stored.
TEST_P(ReportWindow, SaveToDbWhileACompilationSavesIsRefused) {
    CompileReportWindow* older = compile("optOutlet", "optGeo");
    ASSERT_NE(older, nullptr);
    const int rows = older->report().size();
    // Clears what the first compilation may have left, because the boxes are counted and read by
    // position below.
    boxes.clear();
    bool clicked = false;
    screenHost.onYield = [&](int) {
        // Yields before the save begins are passed over, as a click there would not meet an open
        // transaction. The flag is set before the click, because the click can yield as well and
        // would otherwise come back in here and click again.
        if (clicked || !screenHost.progressLog.contains(QStringLiteral("open Saving VAD Indices")))
            return;
        clicked = true;
        answer = QMessageBox::No;  // the question about imputed prices
        clickButton(older, "cmdSave");
    };
    // The older compilation logged the same "open Saving VAD Indices" entry. Left in place, it
    // would let the click through at the first yield, before the new save has begun.
    screenHost.progressLog.clear();
    CompileReportWindow* newer = compile("optOutlet", "optGeo");
    // The handler holds references to locals of this test, so it is removed as soon as the
    // compilation is over.
    screenHost.onYield = nullptr;
    ASSERT_TRUE(clicked);
    ASSERT_NE(newer, nullptr);
    // The question about imputed prices comes first and is answered No; the refusal follows as the
    // second box, which is why index 1 is read below.
    ASSERT_EQ(boxes.size(), 2) << boxes.value(0).text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QString::fromUtf8(TransactionGate::busyText()))) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("cmdSave, frmReport"))) << boxes[1].text.toStdString();
    // The number equals one complete set, so the refused click neither added rows nor took any
    // away. The older window's caption must not claim a save either.
    EXPECT_EQ(stored(2, 2).size(), rows);
    EXPECT_NE(child<QGroupBox>(older, "Frame2")->title(),
              QStringLiteral("Report statistics has been saved to database."));
}

TEST_P(ReportWindow, CancellingTheSaveQuestionStoresNothing) {
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr);
    // With the month emptied first, a count of zero after the answer proves that the save wrote
    // nothing. Cancel differs from No here: No still stores the report, Cancel gives up the whole
    // save.
    exec(QStringLiteral("DELETE FROM tblReport WHERE Curr_Date = ?"), {August});
    const QString caption = child<QGroupBox>(report, "Frame2")->title();
    answer = QMessageBox::Cancel;
    report->cmdSave_Click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblReport WHERE Curr_Date = ?"), {August}).toInt(), 0);
    EXPECT_EQ(child<QGroupBox>(report, "Frame2")->title(), caption);
}

TEST_P(ReportWindow, SavesTheShownGridAsAnHtmlPageAndOpensIt) {
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr);
    chooseLevel(report, 1);
    clickButton(report, "cmdSaveHTML");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QString path = CompileReportWindow::htmlFile();
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    // Where it lasts: the program's own folder, which the tests' build may write.
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + QStringLiteral("/test.html"));
    // The runtime folder is emptied between writing and reading, so the page can be opened only if
    // it was written somewhere that this does not clear.
    EmptyRuntimeFolder();
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(page.readAll());
    EXPECT_EQ(html.count(QStringLiteral("<TR>")), 28);  // the heading and the 27 shown rows
    EXPECT_TRUE(html.contains(QStringLiteral("<TD WIDTH=")));
    // FF8080 is 255, 128, 128 in hexadecimal, the background of the total row, so the grid's
    // colours reach the page.
    EXPECT_TRUE(html.contains(QStringLiteral("BGCOLOR=\"#FF8080\"")));
    EXPECT_FALSE(html.contains(QStringLiteral(">SN<")));  // the hidden column

    // A page that cannot be written is reported, and no older page is opened for it.
    WithPageBlocked(path, [report] { clickButton(report, "cmdSaveHTML"); });
    // Still the one address from the first, successful save. The box list was empty until now, so
    // its single entry belongs to the blocked page.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("cmdSaveHTML, frmReport")));
}

TEST_P(ReportWindow, PrintShowsAPreviewThatPrintsAndCancelReturnsToTheGrid) {
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr);
    clickButton(report, "cmdPrint");
    ASSERT_TRUE(report->previewShowing());
    EXPECT_FALSE(child<FlexGrid>(report, "fgR")->isVisible());
    EXPECT_GE(child<GridPrintPreview>(report, "vp")->pageCount(), 2);
    EXPECT_TRUE(screenHost.progressLog.contains(QStringLiteral("open Print Preview")));
    const QString heading = report->printHeading();
    EXPECT_TRUE(
        heading.startsWith(QStringLiteral("VAD Index Compilation Report\r\nSTPR Period: 07/2002  --  08/2002\r\n"
                                          "LTPR Period: 06/2002  --  08/2002\r\nFormula/Method: ")));
    // A hard stop, because printDocument() would otherwise send pages to a real printer; without
    // one it writes the PDF that is read back below.
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    QFile::remove(CompileReportWindow::pdfFile());  // an earlier test's printout in the folder that lasts
    report->printDocument();
    QFile pdf(CompileReportWindow::pdfFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    // Cancel has two meanings: with the preview showing it goes back to the grid and leaves the
    // window open, and with the grid showing it closes the window, as the second click below
    // checks.
    clickButton(report, "cmdCancel");
    EXPECT_FALSE(report->previewShowing());
    EXPECT_TRUE(child<FlexGrid>(report, "fgR")->isVisible());
    EXPECT_EQ(report->findChild<GridPrintPreview*>(), nullptr);  // the preview and its pages are gone
    EXPECT_TRUE(report->isVisible());
    clickButton(report, "cmdCancel");
    EXPECT_FALSE(report->isVisible());
}

// Closing the progress window while the pages are laid out cancels the preview: the
// grid stays.
TEST_P(ReportWindow, ClosingTheProgressWindowCancelsThePrintPreview) {
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr);
    bool closed = false;
    // Tries again at each yield until a progress window was there to be closed, since the first
    // yields may come before it shows. After that the handler does nothing, so the close happens
    // once.
    screenHost.onYield = [&closed](int) {
        if (!closed)
            closed = CloseShowingProgressWindow();
    };
    clickButton(report, "cmdPrint");
    // Removed before the second try, which has to run through undisturbed.
    screenHost.onYield = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(report->previewShowing());
    EXPECT_TRUE(child<FlexGrid>(report, "fgR")->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    clickButton(report, "cmdPrint");  // and a second try shows it
    EXPECT_TRUE(report->previewShowing());
}

// A page written that the desktop cannot open is told as written, with its path; a file
// that cannot be opened is named, with the reason, in the error box.
TEST_P(ReportWindow, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    ASSERT_NE(report, nullptr);
    // The handler is shared by the whole program, so the one in use is kept and put back after the
    // first half. In between, a handler that returns false plays a desktop that cannot open the
    // page.
    const UserPrompts::UrlHandler desktop = UserPrompts::urlHandler();
    UserPrompts::setUrlHandler([](const QUrl&) { return false; });
    clickButton(report, "cmdSaveHTML");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(CompileReportWindow::htmlFile())))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was written"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(CompileReportWindow::htmlFile()));
    UserPrompts::setUrlHandler(desktop);

    boxes.clear();
    // gExcelFile() returns a reference, so this assignment points the open link at a file that was
    // never created.
    gExcelFile() = dir.filePath(QStringLiteral("gone.xlsx"));
    report->lblOpenXLS_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(dir.filePath(QStringLiteral("gone.xlsx")) + QStringLiteral("\" cannot be "
                                                                                                  "opened: it does not "
                                                                                                  "exist")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("lblOpenXLS, frmReport")));
    // The missing file must not have been handed to the desktop: either nothing was opened at all,
    // or the last address is a different one.
    EXPECT_TRUE(opened.isEmpty() || opened.last() != QUrl::fromLocalFile(gExcelFile()));
}

TEST_P(ReportWindow, ANationalReportLoadsInPartsWhileTheEventLoopTurnsAndTheWindowIsBusy) {
    // Rows for three parts: the total, then levels 1 to 8 in turn; every fifth index imputed.
    const int count = 2 * FlexGrid::RowsPerPart + 500;
    ReportTable table;
    for (int r = 0; r < count; ++r) {
        ReportRow row;
        row.label = QStringLiteral("O-%1").arg(r / 20);
        // Row 0 is the total and the rest run through levels 1 to 8: r = 1 gives 1, r = 8 gives 8
        // and r = 9 starts again at 1. The checks below work out the level with the same formula.
        row.level = r == 0 ? 0 : 1 + (r - 1) % 8;
        row.code = QString::number(r);
        row.desc = QStringLiteral("Row %1").arg(r);
        // Each row gets an index of its own, so a row loaded twice or put in the wrong place shows
        // up as a wrong value.
        row.index = 100 + r / 1000.0;
        table.rows.push_back(row);
        ImputedFlags flags{};
        // Flag 2 belongs to the index; it decides the red text in grid column 7.
        flags[2] = r % 5 == 0;
        table.flags.push_back(flags);
    }
    auto* report = new CompileReportWindow(ctx);
    frame->showChild(report, MainFrame::Show::Maximized);
    auto* level = child<QComboBox>(report, "cmbLevel");
    bool busyAtEachTurn = true;
    // Runs while the load is under way and gathers its findings with "and", so one turn with the
    // window free or a control enabled leaves the result false for good. It would also stay true
    // if no turn came, so the turn counts checked below are needed with it.
    const auto busy = [&] {
        busyAtEachTurn = busyAtEachTurn && report->isBusy() && !level->isEnabled() &&
                         !child<QPushButton>(report, "cmdSave")->isEnabled();
    };
    {
        // The block limits the counter's life to this one load, and the second block starts a
        // fresh count for the filter.
        const EventLoopTurns turns(busy);
        report->gReport(table, QStringLiteral("06/2002"), QStringLiteral("07/2002"), QStringLiteral("08/2002"), 2, 5);
        EXPECT_GE(turns.count(), 3);
    }
    EXPECT_TRUE(busyAtEachTurn);
    EXPECT_FALSE(report->isBusy());
    EXPECT_TRUE(level->isEnabled());

    FlexGrid* grid = child<FlexGrid>(report, "fgR");
    ASSERT_EQ(grid->rows(), count + 1);
    EXPECT_EQ(child<QGroupBox>(report, "Frame2")->title(), QStringLiteral("Total %1 records. ").arg(count));
    for (int r = 0; r < count; ++r) {
        const int g = r + 1;
        ASSERT_EQ(grid->text(g, 3), QString::number(r));
        ASSERT_EQ(grid->value(g, 7).toDouble(), 100 + r / 1000.0);
        const int rowLevel = r == 0 ? 0 : 1 + (r - 1) % 8;
        // The total and the outlets have text colours of their own, so the imputed rule is checked
        // from level 2 on. In the same way r = 15 is level 7 and imputed, with both the grey
        // background and the red index.
        if (rowLevel >= 2) {
            ASSERT_EQ(grid->cellForeColor(g, 7) == QColor(255, 0, 0), r % 5 == 0) << r;
        }
        if (rowLevel == 7) {
            ASSERT_EQ(grid->cellBackColor(g, 4), QColor(224, 224, 224)) << r;
        }
        if (rowLevel == 8) {
            ASSERT_FALSE(grid->cellBackColor(g, 4).isValid()) << r;
        }
    }

    // Level 7, picked with the keyboard, drops every eighth row of the body.
    level->setFocus();
    {
        const EventLoopTurns turns(busy);
        QTest::keyClick(level, Qt::Key_Up);
        // Without level 8 about seven eighths of the rows remain. That is still more than one
        // part, so the refill needs at least two.
        EXPECT_GE(turns.count(), 2);
    }
    EXPECT_EQ(level->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(busyAtEachTurn);
    const int body = count - 1;
    // The heading, the total and the body less its level 8 rows. Those end each full run of eight,
    // so whole-number division counts them exactly; an unfinished last run has none.
    ASSERT_EQ(grid->rows(), 1 + 1 + body - body / 8);
    // Grid row 8 holds r = 7 as before. The row with r = 8 is gone, so r = 9 moves up from grid
    // row 10 to 9.
    EXPECT_EQ(grid->text(8, 3), QStringLiteral("7"));
    EXPECT_EQ(grid->text(9, 3), QStringLiteral("9"));
}

VAD_BOTH_KINDS(ReportWindow);
