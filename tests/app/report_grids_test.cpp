// Every report grid of the program, on the example register in a main window of a
// 1024 x 768 screen, shows each heading and number whole where it paints it, and its
// first column of numbers without scrolling sideways; a description it cuts shows whole
// under the pointer.
#include "platform/ui/flex_grid.h"
#include "shell/first_run_settings.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/whole_texts.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/outlier_window.h"
#include "ui/weights/weight_distribution_window.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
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
        EXPECT_EQ(NumbersHidden(*shown), QStringList());
    }
}

VAD_BOTH_KINDS(ReportGridsInTheProgram);
