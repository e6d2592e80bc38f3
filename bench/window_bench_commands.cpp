/*
 * Holds the commands that the bench can time on the real windows, each with an optional set-up, a
 * click and a test for its result. The runner performs the set-up before its clock starts, then
 * clicks and polls the test. The tests read the program from outside: whether it is idle, how many
 * rows a grid shows, and which message boxes have come up. PrepareRegister works without windows
 * and compiles with the same request as the engine-only command, so that both share one choice of
 * method and formula.
 */
#include "bench/window_bench_commands.h"

#include "app/main_window.h"
#include "engine/store/engine_host.h"
#include "engine/zor_engine.h"
#include "platform/db/connections.h"
#include "platform/ui/flex_grid.h"
#include "shell/setting_keys.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/child_window.h"
#include "ui/shared/progress_window.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/outlier_window.h"
#include "ui/weights/area_weight_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

// The same date that PrepareRegister stores with the outlet weights it adds; the two must be
// changed together.
const QString kWeightDate = QStringLiteral("1/1/2000");
// The base and current months go into both the settings and benchRequest, so the windows and the
// engine-only compilation work on the same period.
const QString kBaseMonth = QStringLiteral("01/2002");
const QString kPrevMonth = QStringLiteral("06/2002");
const QString kCurrMonth = QStringLiteral("07/2002");

template <class T>
T* found(QObject* parent, const char* name) {
    // A missing parent is treated like a missing child: both raise an error with the name looked
    // for, so a renamed control ends the run with a message instead of a null pointer.
    T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!child)
        throw std::runtime_error(std::string("no ") + name);
    return child;
}

void menu(BenchProgram& p, const char* item) { found<QAction>(&p.main, item)->trigger(); }

template <class W>
W* window() {
    // Callers have to allow for null here: click turns it into an error and gridRows into 0 rows.
    return ChildWindow::openInstance<W>();
}

void click(QWidget* parent, const char* button) { found<QPushButton>(parent, button)->click(); }

// Gives 0 for a missing window, a missing grid or a hidden one, so a test can poll before the
// window is there. Callers ask for more than 1 row, since a single row does not count as a result.
// Visibility is taken relative to the parent, so it does not depend on the parent itself being on
// screen.
int gridRows(QWidget* parent, const char* grid) {
    const auto* g = parent ? parent->findChild<FlexGrid*>(QString::fromLatin1(grid)) : nullptr;
    return g && g->isVisibleTo(parent) ? g->rows() : 0;
}

}  // namespace

// Nothing runs any more: no progress window is up and no window is busy.
bool ProgramIdle() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ProgressWindow*>(w) && w->isVisible())
            return false;
    // Goes through all widgets and not just the top-level ones, because a child window may sit
    // inside another widget.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* child = qobject_cast<ChildWindow*>(w); child && child->isBusy())
            return false;
    return true;
}

namespace {

// The runner empties the list of boxes just before the click, so a result test sees only texts
// that came up after it. The match is on part of the text and minds upper and lower case.
bool sawBox(const BenchProgram& p, const QString& part) {
    for (const QString& text : p.boxes)
        if (text.contains(part))
            return true;
    return false;
}

// Runs the event loop until the condition holds; raises when the program ends with a
// warning or an error box instead.
void waitUntil(const BenchProgram& p, const std::function<bool()>& condition) {
    QEventLoop loop;
    QTimer poll;
    bool failed = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A warning alone does not end the wait: the program must also be idle and the condition
        // still unmet. Work that warns and goes on to its result therefore counts as a success.
        failed = !condition() && ProgramIdle() && !p.warnings.isEmpty();
        if (failed || condition())
            loop.quit();
    });
    poll.start(10);
    // Skips the event loop when the condition already holds.
    if (!condition())
        loop.exec();
    if (failed)
        throw std::runtime_error("ended with: " + p.warnings.join(QStringLiteral(" | ")).toStdString());
}

void openCompileWindow(BenchProgram& p) {
    menu(p, "mnuImputation");
    if (!window<CompileWindow>())
        throw std::runtime_error("the compilation window did not open");
}

// Serves as set-up for the commands that start from a filled preview, which keeps the cost of the
// preview out of their times.
void preview(BenchProgram& p) {
    openCompileWindow(p);
    click(window<CompileWindow>(), "cmdOK");
    waitUntil(p, [] { return ProgramIdle() && gridRows(window<CompileWindow>(), "fg") > 1; });
}

// Shared by the timed compile command and by the set-up of the report export. The parameter is
// there to fit the command's signature.
void compileFromWindow(BenchProgram&) { click(window<CompileWindow>(), "cmdCompile"); }

// Idle is asked for as well as rows, because a grid can have rows while work is still going on.
bool reportShown() { return ProgramIdle() && gridRows(window<CompileReportWindow>(), "fgR") > 1; }

// Imputed prices and constant weights are switched on here as in BenchSettingValues; a change in
// one place needs the same in the other. PrepareRegister replaces the current and previous months
// and keeps the rest.
CompileRequest benchRequest() {
    CompileRequest r;
    r.baseMonth = kBaseMonth;
    r.prevMonth = kPrevMonth;
    r.currMonth = kCurrMonth;
    r.method = CompileMethod::Outlet;
    r.formula = Formula::JevonsGeoLaspeyres;
    r.includeImputed = true;
    r.constantWeights = true;
    return r;
}

// The area window the update replaces.
QPointer<AreaWeightWindow> updatedWindow;

}  // namespace

// Written into the settings store before a window opens, both for preparing a register and for
// running a command.
QList<QPair<QString, QString>> BenchSettingValues() {
    return {{SettingKey::DefaultWeightDate, kWeightDate},      {SettingKey::DefaultBaseDate, kBaseMonth},
            {SettingKey::DefaultCurrDate, kCurrMonth},         {SettingKey::DefaultCompile, QStringLiteral("2")},
            {SettingKey::DefaultImpute, QStringLiteral("2")},  {SettingKey::IncludeImputed, QStringLiteral("1")},
            {SettingKey::TwoStageIndex, QStringLiteral("0")},  {SettingKey::TwoStepImputation, QStringLiteral("0")},
            {SettingKey::ConstantWeights, QStringLiteral("1")}};
}

const QList<BenchCommand>& BenchCommands() {
    // Built once and kept until the program ends, so the pointers that FindBenchCommand gives out
    // stay valid. Where the test is ProgramIdle alone, it relies on the runner, which does not ask
    // before the click has returned.
    static const QList<BenchCommand> commands = {
        {QStringLiteral("check"),
         QStringLiteral("pre-compile data check"),
         {},
         [](BenchProgram& p) { menu(p, "mnuDataCheck"); },
         [](BenchProgram& p) {
             // Both outcomes count as a result: errors fill the grid, and a register without any
             // brings up the box.
             return ProgramIdle() && (gridRows(window<DataCheckWindow>(), "flex") > 1 ||
                                      sawBox(p, QStringLiteral("No error has been found")));
         }},
        {QStringLiteral("time-series"), QStringLiteral("time-series report, 12 months"),
         [](BenchProgram& p) {
             menu(p, "mnuTSR");
             auto* w = window<TimeSeriesReportWindow>();
             if (!w)
                 throw std::runtime_error("the time-series report window did not open");
             // Typed into the box during set-up, so that the timed click covers the preview alone.
             found<QComboBox>(w, "cmbPeriod")->setEditText(QStringLiteral("12"));
         },
         [](BenchProgram&) { click(window<TimeSeriesReportWindow>(), "cmdPreview"); },
         [](BenchProgram& p) {
             // The box saying that no report can be made ends the command too; otherwise the poll
             // would go on waiting for rows.
             return ProgramIdle() && (gridRows(window<TimeSeriesReportWindow>(), "flex") > 1 ||
                                      sawBox(p, QStringLiteral("unable to generate")));
         }},
        {QStringLiteral("impute"),
         QStringLiteral("global imputation of outlet and product weights"),
         {},
         [](BenchProgram& p) { menu(p, "mnuImputeWeights"); },
         [](BenchProgram&) { return ProgramIdle(); }},
        {QStringLiteral("compile"), QStringLiteral("compile by outlet from the compilation window"), openCompileWindow,
         compileFromWindow, [](BenchProgram&) { return reportShown(); }},
        {QStringLiteral("engine-compile"),
         QStringLiteral("the same compilation, the engine alone"),
         {},
         [](BenchProgram& p) {
             // A copy without a host keeps the engine from reporting to the windows. The
             // compilation runs to its end inside the click, so the test can answer true at once.
             EngineContext headless = p.context;
             headless.host = nullptr;
             ZOREngine(headless).RunCompilation(benchRequest());
         },
         [](BenchProgram&) { return true; }},
        {QStringLiteral("preview"), QStringLiteral("compilation preview"), openCompileWindow,
         [](BenchProgram&) { click(window<CompileWindow>(), "cmdOK"); },
         [](BenchProgram&) { return ProgramIdle() && gridRows(window<CompileWindow>(), "fg") > 1; }},
        {QStringLiteral("outliers"), QStringLiteral("outlier detection on the preview"), preview,
         [](BenchProgram&) { click(window<CompileWindow>(), "cmdValidate"); },
         [](BenchProgram& p) {
             // A preview with too few prices ends in a box and not in a filled window, and that is
             // accepted as the result.
             return ProgramIdle() &&
                    (gridRows(window<OutlierWindow>(), "fg") > 1 || sawBox(p, QStringLiteral("not enough")));
         }},
        {QStringLiteral("distribute"),
         QStringLiteral("global distribution of item weights"),
         {},
         [](BenchProgram& p) { menu(p, "mnuDistItemWt"); },
         [](BenchProgram&) { return ProgramIdle(); }},
        {QStringLiteral("area-weights"),
         QStringLiteral("outlet weights from regional data, opening"),
         {},
         [](BenchProgram& p) { menu(p, "mnuResetWeight"); },
         [](BenchProgram&) { return ProgramIdle() && gridRows(window<AreaWeightWindow>(), "fg") > 1; }},
        {QStringLiteral("area-update"), QStringLiteral("outlet weights from regional data, Update"),
         [](BenchProgram& p) {
             menu(p, "mnuResetWeight");
             // Remembers the window that the update will replace. The QPointer turns null when
             // that window is destroyed, so the later comparison never uses a stale address.
             updatedWindow = window<AreaWeightWindow>();
             if (!updatedWindow)
                 throw std::runtime_error("the area weight window did not open");
         },
         [](BenchProgram&) { click(updatedWindow, "cmdSave"); },
         [](BenchProgram& p) {
             // The old window already has rows, so rows alone would prove nothing. The result is
             // there once the success box has been seen and a different window shows a filled
             // grid.
             AreaWeightWindow* fresh = window<AreaWeightWindow>();
             return ProgramIdle() && sawBox(p, QStringLiteral("successfully updated")) && fresh &&
                    fresh != updatedWindow && gridRows(fresh, "fg") > 1;
         }},
        {QStringLiteral("data-status"),
         QStringLiteral("data status"),
         {},
         [](BenchProgram& p) { menu(p, "MnuchkData"); },
         [](BenchProgram&) { return ProgramIdle() && gridRows(window<DataStatusWindow>(), "flex") > 1; }},
        {QStringLiteral("average-prices"),
         QStringLiteral("average price sheet"),
         {},
         [](BenchProgram& p) { menu(p, "mnuAvgPrice"); },
         [](BenchProgram&) { return ProgramIdle() && window<WorksheetWindow>(); }},
        {QStringLiteral("download"), QStringLiteral("preview to an Excel workbook"), preview,
         [](BenchProgram&) { click(window<CompileWindow>(), "cmdExcel"); },
         [](BenchProgram&) { return ProgramIdle(); }},
        {QStringLiteral("report-excel"), QStringLiteral("compilation report to an Excel workbook"),
         [](BenchProgram& p) {
             // Compiles and waits for the report first, so that only the export is timed.
             openCompileWindow(p);
             compileFromWindow(p);
             waitUntil(p, reportShown);
         },
         [](BenchProgram&) { click(window<CompileReportWindow>(), "cmdExcel"); },
         [](BenchProgram&) { return ProgramIdle(); }},
    };
    return commands;
}

const BenchCommand* FindBenchCommand(const QString& name) {
    // Names must match exactly. An unknown one gives null, which the runner answers with the usage
    // text.
    for (const BenchCommand& c : BenchCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void PrepareRegister(const EngineContext& context) {
    EngineContext headless = context;
    // Without a host the compilations below do not report to a window; only the local copy is
    // changed.
    headless.host = nullptr;
    QSqlDatabase db = Connections::pooled(headless.connString, headless.passwords);
    const ZOREngine engine(headless);
    // The weights run from 1 to 7 by outlet number: EstSN 20 gets 1 + 6 = 7. Outlets that already
    // have a weight row are left alone, so preparing the same register again adds 0.
    const int added =
        execStatement(db, engine.dialect(),
                      {QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) "
                                      "SELECT EstSN, ?, 1 + EstSN % 7, 1 + EstSN % 7 FROM tblEst e WHERE NOT EXISTS "
                                      "(SELECT 1 FROM tblEstWeight w WHERE w.EstSN = e.EstSN)"),
                       {QDate(2000, 1, 1)}})
            .numRowsAffected();
    std::printf("outlet weights added: %d\n", added);
    CompileRequest r = benchRequest();
    // Eleven compilations, all on the base month 01/2002, each compared with the month before:
    // month 2 gives current 02/2002 and previous 01/2002. The padding to two digits keeps the
    // MM/YYYY form of the month constants.
    for (int month = 2; month <= 12; ++month) {
        r.currMonth = QStringLiteral("%1/2002").arg(month, 2, 10, QLatin1Char('0'));
        r.prevMonth = QStringLiteral("%1/2002").arg(month - 1, 2, 10, QLatin1Char('0'));
        const CompilationOutcome outcome = ZOREngine(headless).RunCompilation(r);
        std::printf("compiled %s: %d report rows stored\n", qPrintable(r.currMonth), outcome.saved.rowsStored);
        // Output sent to a pipe or file is buffered, and without the flush the progress would show
        // up only in large pieces.
        std::fflush(stdout);
    }
}
