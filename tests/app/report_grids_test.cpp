// Every report grid of the program, on the example register in a main window of a
// 1024 x 768 screen, shows each heading and number whole where it paints it, and its
// first column of numbers without scrolling sideways, its codes and IDs whole and a
// heading over every column; a description or name it cuts shows whole under the pointer.
#include "platform/ui/flex_grid.h"
#include "shell/first_run_settings.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/whole_texts.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/outlier_window.h"
#include "ui/validation/price_comparison_window.h"
#include "ui/validation/year_picker.h"
#include "ui/weights/weight_distribution_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

class ReportGridsInTheProgram : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
            shell->settings.preset(key, value);
        ChooseAugust2002ByOutlet(shell->settings);
        shell->program.answer = QMessageBox::Ok;
        DataStatusWindow::setPeriodChosen(false);
        main->resize(1024, 768);
    }
    void TearDown() override {
        DataStatusWindow::setPeriodChosen(false);
        ExampleProgramTest::TearDown();
    }
    template <class W>
    W* open() const {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        throw std::runtime_error("the window did not open; boxes: " +
                                 shell->program.texts().join(QLatin1Char('|')).toStdString());
    }
};

// How a person brings each report grid up, one after the other, and the grid.
struct ReportGrid {
    const char* name;
    std::function<FlexGrid*()> bringUp;
    bool everyNumberInView = true;  // else the first column of numbers
};

}  // namespace

TEST_P(ReportGridsInTheProgram, EveryReportGridReadsWholeOnTheScreen) {
    auto grid = [](QWidget* window, const char* name) { return child<FlexGrid>(window, QString::fromLatin1(name)); };
    const ReportGrid grids[] = {
        {"preview",
         [&] {
             main->menuItem(QStringLiteral("cmdOutliers"))->trigger();
             return grid(open<CompileWindow>(), "fg");
         }},
        {"outliers",
         [&] {
             clickButton(open<CompileWindow>(), QStringLiteral("cmdValidate"));
             return grid(open<OutlierWindow>(), "fg");
         }},
        {"outlier statistics", [&] { return grid(open<OutlierWindow>(), "fg2"); }},
        {"compile report",
         [&] {
             clickButton(open<CompileWindow>(), QStringLiteral("cmdCompile"));
             return grid(open<CompileReportWindow>(), "fgR");
         }},
        {"time series",
         [&] {
             CompileReportWindow* report = open<CompileReportWindow>();
             clickButton(report, QStringLiteral("cmdSave"));
             main->menuItem(QStringLiteral("mnuTSR"))->trigger();
             auto* series = open<TimeSeriesReportWindow>();
             clickButton(series, QStringLiteral("cmdPreview"));
             return grid(series, "flex");
         }},
        {"time series of a year",
         [&] {
             // The August compilation stored again as each month of 2002: twelve months
             // of codes, the widest table of the example register.
             const QString fields = QStringLiteral(
                 "EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], [Description], Prev_Date, Base_Date, "
                 "STPR, DIZ, UpdateWeight, STPR_Flag, UpdateWeight_Flag, PPI_Flag");
             for (int m = 1; m <= 12; ++m)
                 if (m != 8)
                     exec(QStringLiteral("INSERT INTO tblReport (Curr_Date, %1) SELECT ?, %1 FROM tblReport "
                                         "WHERE Curr_Date = ?")
                              .arg(fields),
                          {QDate(2002, m, 1), QDate(2002, 8, 1)});
             clickButton(open<TimeSeriesReportWindow>(), QStringLiteral("cmdCancel"));
             QCoreApplication::processEvents();
             main->menuItem(QStringLiteral("mnuTSR"))->trigger();
             auto* series = open<TimeSeriesReportWindow>();
             EXPECT_EQ(child<QComboBox>(series, "cmbPeriod")->currentText(), QStringLiteral("12"));
             clickButton(series, QStringLiteral("cmdPreview"));
             FlexGrid* shown = grid(series, "flex");
             EXPECT_EQ(shown->text(0, shown->cols() - 1), QStringLiteral("12/2002"));
             return shown;
         },
         // Twelve months beside every descriptive column pass a 1024-pixel screen however
         // the texts give way, the codes whole: the grid scrolls to the last months.
         false},
        {"time series of a year without the level and description",
         [&] {
             auto* series = open<TimeSeriesReportWindow>();
             for (const char* meta : {"chkDigit", "chkDesc"})
                 clickWithMouse(child<QCheckBox>(series, QString::fromLatin1(meta)));
             clickButton(series, QStringLiteral("cmdPreview"));
             FlexGrid* shown = grid(series, "flex");
             EXPECT_EQ(shown->text(0, shown->cols() - 1), QStringLiteral("12/2002"));
             return shown;
         }},
        {"price comparison",
         [&] {
             main->menuItem(QStringLiteral("mnuPriceComparison"))->trigger();
             FlexGrid* list = grid(open<ActiveProductWindow>(), "vsfg");
             // A variety's description shows the grey button that opens its comparison.
             QToolButton* button = nullptr;
             for (int r = 1; r < list->rows() && !button; ++r) {
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->cellRect(r, ActiveProductCol::Desc).center());
                 for (QToolButton* b : list->findChildren<QToolButton*>(QStringLiteral("cellButton")))
                     if (b->isVisible())
                         button = b;
             }
             EXPECT_NE(button, nullptr);
             if (!button)
                 return list;
             whenModal<YearPicker>([](YearPicker* picker) { clickButton(picker, QStringLiteral("cmdOK")); });
             QTest::mouseClick(button, Qt::LeftButton);
             FlexGrid* shown = grid(open<PriceComparisonWindow>(), "vsfg");
             // The months' headings, on the grid's first row of values, whole in their bold
             // font on the painted grid.
             QCoreApplication::processEvents();
             (void)shown->viewport()->grab();
             const int room = 2 * (shown->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown) + 1) + 1;
             for (int c = ComparisonCol::EstSN; c < ComparisonCol::Count; ++c)
                 if (c != ComparisonCol::OutletName)
                     EXPECT_GE(shown->columnWidth(c),
                               QFontMetrics(shown->cellFont(1, c)).horizontalAdvance(shown->text(1, c)) + room)
                         << shown->text(1, c).toStdString();
             return shown;
         },
         // Twelve months whole beside the outlet's ID pass the screen by a little: the
         // names give way, and December scrolls into view.
         false},
        {"data status",
         [&] {
             whenModal<CompilationDateDialog>(
                 [](CompilationDateDialog* d) { clickButton(d, QStringLiteral("cmdOK")); });
             main->menuItem(QStringLiteral("MnuchkData"))->trigger();
             return grid(open<DataStatusWindow>(), "flex");
         }},
        {"item weights by area",
         [&] {
             main->menuItem(QStringLiteral("mnuReviewItemW"))->trigger();
             return grid(open<WeightDistributionWindow>(), "fg");
         }},
    };
    for (const ReportGrid& report : grids) {
        SCOPED_TRACE(report.name);
        FlexGrid* shown = report.bringUp();
        ASSERT_TRUE(shown->isVisible());
        ASSERT_GT(shown->rows(), 1) << shell->program.texts().join('|').toStdString();
        EXPECT_EQ(CutTexts(*shown), QStringList());
        // Every column in view has a heading that names it (a fixed column of row
        // numbers has the corner cell).
        for (int c = shown->fixedCols(); c < shown->cols() && shown->fixedRows() > 0; ++c)
            if (!shown->isColumnHidden(c) && shown->columnWidth(c) > 0)
                EXPECT_FALSE(shown->text(shown->fixedRows() - 1, c).trimmed().isEmpty()) << "column " << c;
        EXPECT_EQ(NumbersHidden(*shown, !report.everyNumberInView), QStringList());
    }
}

VAD_BOTH_KINDS(ReportGridsInTheProgram);
