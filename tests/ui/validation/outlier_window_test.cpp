#include "engine/store/engine_context.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/win_color.h"
#include "shell/window_sizes.h"
#include "tests/support/exact_decimal.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/looks.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/screen/whole_texts.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/outlier_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kRed = WinColor(0x0000FF), kYellow = WinColor(0x00FFFF), kOrange = WinColor(0x0080FF),
             kLightYellow = WinColor(0xC0FFFF), kBlack = WinColor(0), kBlue = WinColor(0xFF0000);

// One price-chain row of a preview: outlet, level, code, previous and current price
// (empty when 0 is given as -1), EstSN, the flags of the two prices.
QVariantList chainRow(const QString& id, int level, const QString& code, double prev, double curr, int estSN = 1,
                      const QString& prevFlag = QStringLiteral("Actual"),
                      const QString& currFlag = QStringLiteral("Actual")) {
    auto price = [](double p) { return p < 0 ? QVariant() : QVariant(p); };
    return {id,        level,    code,    QStringLiteral("desc"), 1.0, QVariant(), price(prev), price(curr), estSN,
            QString(), prevFlag, currFlag};
}

QList<QVariantList> preview(const QList<QVariantList>& rows) {
    QList<QVariantList> set{{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "06/2002", "07/2002",
                             "08/2002", QVariant(), QVariant(), QVariant(), QVariant()}};
    set << rows;
    return set;
}

// Varieties of one outlet each, previous price 100, current the relative.
QList<QVariantList> relatives(const QList<double>& stpr) {
    QList<QVariantList> rows;
    int i = 0;
    for (double r : stpr) {
        ++i;
        rows << chainRow(QStringLiteral("O-%1").arg(i), 8, QStringLiteral("C_%1a").arg(i), 100, r, i);
    }
    return preview(rows);
}

class OutlierWindowTest : public ::testing::Test {
protected:
    OutlierWindow* open(const QList<QVariantList>& set) {
        auto* w = OutlierWindow::open(ctx, frame, set);
        windows << w;
        return w;
    }
    static FlexGrid* results(OutlierWindow* w) { return child<FlexGrid>(w, "fg"); }
    static FlexGrid* statistics(OutlierWindow* w) { return child<FlexGrid>(w, "fg2"); }
    static QString caption(OutlierWindow* w) { return child<QGroupBox>(w, "Frame2")->title(); }
    static QComboBox* thresholds(OutlierWindow* w) { return child<QComboBox>(w, "cmbS"); }
    static void choose(OutlierWindow* w, const char* option) {
        QTest::mouseClick(child<QRadioButton>(w, QString::fromLatin1(option)), Qt::LeftButton);
    }
    // The grid row whose STPR shows this text.
    static int rowOf(OutlierWindow* w, const QString& stprText) {
        for (int r = 1; r < results(w)->rows(); ++r)
            if (results(w)->text(r, OutlierCol::Stpr) == stprText)
                return r;
        return -1;
    }

    ProgramStateGuard program;
    EngineContext ctx;
    RecordingFrame frame;
    QList<QPointer<OutlierWindow>> windows;
};

TEST_F(OutlierWindowTest, TheDeepestRowsWithTheirRelativesAndZScores) {
    QList<QVariantList> rows{chainRow("North", 6, "01", 1, 1), chainRow("North", 7, "01.1", 1, 1)};
    const double prices[][2] = {{80, 100}, {100, 100}, {100, 110}, {100, 90}, {50, 50}};
    int i = 0;
    for (const auto& p : prices) {
        ++i;
        rows << chainRow(QStringLiteral("O-%1").arg(i), 8, QStringLiteral("V_%1a").arg(i), p[0], p[1], i);
    }
    OutlierWindow* w = open(preview(rows));
    EXPECT_EQ(w->objectName(), "frmStats");
    EXPECT_EQ(w->windowTitle(), "Data Validation - Detection of Outliers");
    FlexGrid* g = results(w);
    ASSERT_EQ(g->rows(), 6);  // the heading and the five level-8 rows
    EXPECT_EQ(g->text(0, OutlierCol::Id), "ID");
    EXPECT_EQ(g->text(0, OutlierCol::ZScore), "Z-Score");
    EXPECT_EQ(g->text(1, OutlierCol::Id), "O-1");
    EXPECT_DOUBLE_EQ(g->value(1, OutlierCol::Stpr).toDouble(), 125.0);
    EXPECT_EQ(g->text(1, OutlierCol::Stpr), "125");
    EXPECT_EQ(g->value(1, OutlierCol::EstSN).toInt(), 1);
    for (int c = 6; c < 10; ++c)
        EXPECT_TRUE(g->isColumnHidden(c));
    // 125, 100, 110, 90, 100: mean 105, squares 400 + 25 + 25 + 225 + 25 about it.
    const double sd = std::sqrt(700.0 / 4);
    EXPECT_NEAR(g->value(1, OutlierCol::ZScore).toDouble(), (125 - 105) / sd, 1e-12);
    EXPECT_EQ(statistics(w)->text(0, 1), "5 (5)");
    EXPECT_NEAR(statistics(w)->value(0, 4).toDouble(), std::round(sd * 1e4) / 1e4, 1e-12);
    EXPECT_EQ(statistics(w)->text(1, 0), "Minumum");
    EXPECT_EQ(thresholds(w)->currentText(), "3S");
    EXPECT_TRUE(thresholds(w)->isEnabled());
    EXPECT_EQ(caption(w), "Total number of possible outliers: 0");
    EXPECT_TRUE(program.texts().isEmpty());
}

// A row without a price is not counted towards the four; a price of 0 is.
// From the start of the detection to its filled grids, one progress window stands: the
// same one at every turn of the event loop, gone when the grids are full.
TEST_F(OutlierWindowTest, OneProgressWindowStandsFromTheStartToTheGrids) {
    ScreenHost screens;
    ctx.host = &screens;
    QList<ProgressWindow*> seen;
    screens.onYield = [&seen](int) { seen << ShowingProgressWindow(); };
    QList<double> stpr;
    for (int i = 0; i < 40000; ++i)  // the grid loads in parts, turning the event loop between them
        stpr << 90 + i % 20;
    OutlierWindow* w = open(relatives(stpr));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen, QList<ProgressWindow*>(seen.size(), seen[0]));
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_EQ(results(w)->rows(), 1 + 40000);
    ctx.host = nullptr;
}

TEST_F(OutlierWindowTest, TooFewRowsWithBothPricesCloseTheWindow) {
    auto set = [](double lastPrev) {
        return preview({chainRow("A", 8, "1a", 100, 110), chainRow("B", 8, "2a", 100, 120),
                        chainRow("C", 8, "3a", 100, 130), chainRow("D", 8, "4a", lastPrev, 140)});
    };
    OutlierWindow* counted = open(set(0));
    EXPECT_TRUE(counted->isVisible());
    EXPECT_TRUE(program.texts().isEmpty());
    OutlierWindow* closed = open(set(-1));
    EXPECT_FALSE(closed->isVisible());
    EXPECT_EQ(program.texts(), QStringList{"There is not enough observation for detecting outliers!"});
}

TEST_F(OutlierWindowTest, ImputedRowsLeftOutLeaveNoDataAndTheWindowAsItWas) {
    const QString imp = QStringLiteral("Imputed");
    QList<QVariantList> rows;
    for (int i = 1; i <= 4; ++i)
        rows << chainRow(QStringLiteral("O-%1").arg(i), 8, QStringLiteral("V%1a").arg(i), 100, 100 + i, i, imp, imp);
    OutlierWindow* w = open(preview(rows));
    EXPECT_EQ(program.texts(),
              QStringList{"There is not enough data for statistical analysis. Outliers can not be detected."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(results(w)->rows(), 0);
    // Included, they are detected; excluded again, the message comes and the rows stay.
    program.clear();
    choose(w, "optIncl");
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(results(w)->rows(), 5);
    EXPECT_EQ(results(w)->cellForeColor(1, OutlierCol::CurrPrice), kRed);  // the imputed current price
    EXPECT_EQ(results(w)->cellForeColor(1, OutlierCol::PrevPrice), kRed);
    choose(w, "optExcl");
    EXPECT_EQ(program.count("There is not enough data for statistical analysis. Outliers can not be detected."), 1);
    EXPECT_EQ(results(w)->rows(), 5);
}

TEST_F(OutlierWindowTest, TheCountsOfKeptRowsAndEffectiveValues) {
    QList<QVariantList> rows;
    for (int i = 1; i <= 12; ++i) {
        const bool noPrice = i > 10;
        const bool imputed = i <= 3;
        rows << chainRow(QStringLiteral("O-%1").arg(i), 8, QStringLiteral("V%1a").arg(i), 100, noPrice ? -1 : 100 + i,
                         i, QStringLiteral("Actual"), imputed ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
    }
    OutlierWindow* w = open(preview(rows));
    EXPECT_EQ(statistics(w)->text(0, 1), "12 (7)");
    choose(w, "optIncl");
    EXPECT_EQ(statistics(w)->text(0, 1), "12 (12)");
}

TEST_F(OutlierWindowTest, ZScoreThresholdsRemarkRecountAndClearTheImputedMarks) {
    // Ten relatives of 100 and one of 200: z of the last (200 - m) / sd.
    QList<double> stpr(10, 100.0);
    stpr << 101 << 200;
    QList<QVariantList> set = relatives(stpr);
    set[1][11] = QStringLiteral("Imputed");  // O-1's current price
    OutlierWindow* w = open(set);
    choose(w, "optIncl");
    FlexGrid* g = results(w);
    const int high = rowOf(w, "200");
    ASSERT_GT(high, 0);
    const double z = g->value(high, OutlierCol::ZScore).toDouble();
    EXPECT_GE(std::abs(z), 3.0);
    EXPECT_EQ(caption(w), "Total number of possible outliers: 1");
    EXPECT_EQ(g->cellBackColor(high, OutlierCol::Id), kYellow);
    EXPECT_EQ(g->cellForeColor(high, OutlierCol::ZScore), kRed);
    EXPECT_TRUE(g->cellFont(high, OutlierCol::Code).bold());
    EXPECT_EQ(g->cellForeColor(1, OutlierCol::CurrPrice), kRed);  // imputed
    // "1S": every |z| of at least 1, counted again; the imputed mark goes.
    int expected = 0;
    for (int r = 1; r < g->rows(); ++r)
        expected += std::abs(g->value(r, OutlierCol::ZScore).toDouble()) >= 1.0;
    thresholds(w)->setCurrentText("1S");
    emit thresholds(w)->activated(0);
    EXPECT_EQ(caption(w), QStringLiteral("Total number of possible outliers: %1").arg(expected));
    EXPECT_EQ(g->cellForeColor(1, OutlierCol::CurrPrice), kBlack);
    EXPECT_EQ(g->cellForeColor(2, OutlierCol::Stpr), kBlue);
}

TEST_F(OutlierWindowTest, LogNormalMarksFromTwoAndLeavesOutRelativesOf100) {
    QList<double> stpr{100, 102, 98, 101, 99, 103, 97, 100.5, 99.5, 150};
    OutlierWindow* w = open(relatives(stpr));
    choose(w, "optLogNormal");
    EXPECT_EQ(thresholds(w)->currentText(), "2S");
    FlexGrid* g = results(w);
    EXPECT_DOUBLE_EQ(g->value(rowOf(w, "100"), 5).toDouble(), 0.0);
    // The statistics of the logarithms of the nine others.
    QList<double> logs;
    for (double s : stpr)
        if (s != 100)
            logs << std::log(s) / std::log(2.718282);
    double mean = 0;
    for (double l : logs)
        mean += l / logs.size();
    double ss = 0;
    for (double l : logs)
        ss += (l - mean) * (l - mean);
    const double sd = std::sqrt(ss / (logs.size() - 1));
    EXPECT_EQ(statistics(w)->text(0, 1), "10 (9)");
    EXPECT_NEAR(statistics(w)->value(3, 1).toDouble(), std::round(mean * 1e4) / 1e4, 1e-12);
    int marked = 0;
    for (double l : logs)
        marked += std::abs((l - mean) / sd) >= 2;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(caption(w), "Total number of possible outliers: 1");
    EXPECT_EQ(g->cellBackColor(rowOf(w, "150"), 2), kYellow);
}

// The box plot: fences from the quartiles 98 and 102 (IQR 4): mild beyond 92 and 108,
// extreme beyond 86 and 114.
// Maximized in the program's window on a screen of 1024 x 768, the statistics panel shows
// every name and figure whole, without a scroll bar over its rows.
TEST_F(OutlierWindowTest, TheStatisticsShowWholeOnAScreenOf1024By768) {
    OutlierWindow* w = open(relatives({97.123456, 99.87654, 100.5, 101.25, 103.3333, 98.7654, 102.2222, 95.5}));
    w->resize(1016, 600);  // the main area of the program's window, maximized
    QCoreApplication::processEvents();
    FlexGrid* stats = statistics(w);
    ASSERT_GT(stats->rows(), 3);
    EXPECT_FALSE(stats->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(UnfitTexts(*w).isEmpty()) << UnfitTexts(*w).join('\n').toStdString();
}

TEST_F(OutlierWindowTest, BoxPlotMarksMildAndExtremeByTheQuartilesShown) {
    QList<double> stpr{85, 91, 98, 98, 98, 98};
    for (int i = 0; i < 9; ++i)
        stpr << 100;
    stpr << 102 << 102 << 107.9 << 108.5 << 113.9 << 114.5;
    OutlierWindow* w = open(relatives(stpr));
    choose(w, "optBoxPlot");
    EXPECT_FALSE(thresholds(w)->isEnabled());
    EXPECT_EQ(statistics(w)->text(2, 4), "98");
    EXPECT_EQ(statistics(w)->text(3, 4), "102");
    EXPECT_EQ(caption(w), "Total number of outliers: 5");
    FlexGrid* g = results(w);
    for (const char* extreme : {"85", "114.5"}) {
        EXPECT_EQ(g->cellForeColor(rowOf(w, extreme), 0), kRed) << extreme;
        EXPECT_EQ(g->cellBackColor(rowOf(w, extreme), 5), kYellow) << extreme;
    }
    for (const char* mild : {"91", "108.5", "113.9"}) {
        EXPECT_EQ(g->cellForeColor(rowOf(w, mild), 0), kOrange) << mild;
        EXPECT_EQ(g->cellBackColor(rowOf(w, mild), 0), kLightYellow) << mild;
        EXPECT_TRUE(g->cellFont(rowOf(w, mild), 0).bold()) << mild;
    }
    EXPECT_FALSE(g->cellFont(rowOf(w, "107.9"), 0).bold());
    // The z-scores are there all the same; back to the z-score method the list is on.
    EXPECT_FALSE(g->text(1, OutlierCol::ZScore).isEmpty());
    choose(w, "optZ");
    EXPECT_TRUE(thresholds(w)->isEnabled());
    EXPECT_EQ(thresholds(w)->currentText(), "3S");
}

// The statistics grid shows each quartile as its exact value rounds, and the box plot
// draws its fences from what it shows: relatives 50, T, 100, 100, 150 give quartile 1 T
// and quartile 3 100; two imputed rows (kept out of the statistics) stand 0.0001 beyond
// and inside the lower mild fence 2.5 Q1 - 150 of the rounding worked out in decimal
// digits. The threshold list, disabled, looks disabled.
TEST_F(OutlierWindowTest, TheQuartilesShowAsTheirExactValuesRoundAndTheFencesFollow) {
    const QString imputed = QStringLiteral("Imputed");
    for (const HalfCase& c : FourDecimalHalfCases()) {
        SCOPED_TRACE(c.name);
        const double curr = CurrentPriceGiving(c.value);
        ASSERT_EQ(curr / 1.0 * 100, c.value);
        const double fence = 2.5 * RoundedExactDecimal(c.value, 4).toDouble() - 150;
        OutlierWindow* w = open(
            preview({chainRow("A", 8, "1a", 1, 0.5, 1), chainRow("B", 8, "2a", 1, curr, 2),
                     chainRow("C", 8, "3a", 1, 1, 3), chainRow("D", 8, "4a", 1, 1, 4), chainRow("E", 8, "5a", 2, 3, 5),
                     chainRow("Beyond", 8, "6a", 1, (fence - 0.0001) / 100, 6, "Actual", imputed),
                     chainRow("Inside", 8, "7a", 1, (fence + 0.0001) / 100, 7, imputed, "Actual")}));
        choose(w, "optBoxPlot");
        EXPECT_EQ(statistics(w)->text(2, 4), QString::fromLatin1(c.shown));
        EXPECT_EQ(statistics(w)->text(3, 4), "100");
        FlexGrid* g = results(w);
        EXPECT_EQ(g->cellForeColor(6, OutlierCol::Id), kOrange);
        EXPECT_EQ(g->cellBackColor(6, OutlierCol::Id), kLightYellow);
        EXPECT_TRUE(g->cellFont(6, OutlierCol::Id).bold());
        EXPECT_EQ(g->cellForeColor(7, OutlierCol::Id), kBlack);
        EXPECT_FALSE(g->cellFont(7, OutlierCol::Id).bold());
        EXPECT_FALSE(thresholds(w)->isEnabled());
        const DisabledLooks looks = DisabledControlsOf(*w);
        EXPECT_TRUE(looks.disabled.contains("cmbS"));
        EXPECT_EQ(looks.lookingEnabled, QStringList());
        choose(w, "optZ");
        EXPECT_EQ(thresholds(w)->palette().color(QPalette::Active, QPalette::ButtonText), kBlue);
        clickButton(w, "cmdCancel");
    }
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join("|").toStdString();
}

// A detection stopped by the close of its progress window shows nothing of the one
// before, whose method the buttons no longer show, and says so; a window that never
// showed one goes.
TEST_F(OutlierWindowTest, AStoppedDetectionEmptiesTheGridsAndSaysSo) {
    ScreenHost host;
    ctx.host = &host;
    const auto restore = qScopeGuard([this] { ctx.host = nullptr; });
    OutlierWindow* w = open(relatives({100, 110, 120, 130, 140}));
    ASSERT_EQ(results(w)->rows(), 6);
    ASSERT_GT(statistics(w)->rows(), 0);
    bool closed = false;
    host.onYield = [&](int) {
        if (!closed)
            closed = CloseShowingProgressWindow();
    };
    choose(w, "optBoxPlot");
    host.onYield = nullptr;
    ASSERT_TRUE(closed);
    EXPECT_TRUE(child<QRadioButton>(w, "optBoxPlot")->isChecked());
    EXPECT_LE(results(w)->rows(), results(w)->fixedRows());
    EXPECT_EQ(statistics(w)->rows(), 0);
    EXPECT_EQ(host.messages, QStringList{ReportStoppedText(QStringLiteral("The detection of outliers"))});
    EXPECT_TRUE(w->isVisible());

    // Stopped in a window that never showed a detection: the window goes.
    host.messages.clear();
    closed = false;
    host.onYield = [&](int) {
        if (!closed)
            closed = CloseShowingProgressWindow();
    };
    const QPointer<OutlierWindow> second = open(relatives({100, 101, 102, 103}));
    host.onYield = nullptr;
    ASSERT_TRUE(closed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(second.isNull() || !second->isVisible());
    EXPECT_EQ(host.messages, QStringList{ReportStoppedText(QStringLiteral("The detection of outliers"))});
}

TEST_F(OutlierWindowTest, TwoWindowsKeepTheirOwnData) {
    OutlierWindow* first = open(relatives({100, 110, 120, 130, 140}));
    OutlierWindow* second = open(relatives({100, 101, 102, 103}));
    choose(first, "optIncl");
    choose(second, "optIncl");
    EXPECT_EQ(statistics(first)->text(0, 1), "5 (5)");
    EXPECT_EQ(statistics(second)->text(0, 1), "4 (4)");
    clickButton(second, "cmdCancel");
    EXPECT_FALSE(second->isVisible());
    clickButton(first, "cmdCalculate");
    EXPECT_EQ(results(first)->rows(), 6);
}

// Restored from maximised, the window keeps the standard size.
TEST_F(OutlierWindowTest, ARestoredWindowKeepsTheStandardSize) {
    OutlierWindow* w = open(relatives({100, 110, 120, 130}));
    w->showNormal();
    const QSize standard(kStandardWidth, kStandardHeight);
    EXPECT_EQ(sizesAfterDragging(w), (QList<QSize>{standard, standard}));
}

// The notes editor gets the outlet of the selected row, or none.
TEST_F(OutlierWindowTest, TheNoteOfTheSelectedRowsOutlet) {
    QList<QVariantList> set = relatives({100, 110, 120, 130});
    set[2][8] = QVariant();  // a row of no single outlet
    OutlierWindow* w = open(set);
    FlexGrid* g = results(w);
    EXPECT_EQ(w->noteTarget(1).outletSN, QString());
    g->setCurrentCell(3, OutlierCol::Id);
    EXPECT_EQ(w->noteTarget(1).outletSN, "3");
    EXPECT_EQ(w->noteTarget(1).code, "C_3a");
    EXPECT_TRUE(w->noteTarget(1).outletID.isEmpty());
    g->setCurrentCell(2, OutlierCol::Id);
    EXPECT_TRUE(w->noteTarget(1).outletSN.isEmpty());
}

TEST_F(OutlierWindowTest, HelpOpensTopicFiveOfTheHelpFile) {
    OutlierWindow* w = open(relatives({100, 110, 120, 130}));
    program.urls.clear();
    clickButton(w, "cmdHelp");
    // Where the help file is not beside the test program the user is told so.
    if (program.urls.isEmpty())
        EXPECT_TRUE(program.saw("REZ_Iziv.html"));
    else
        EXPECT_EQ(program.urls.last().fragment(), "topic5");
}

}  // namespace

// The result grid pops up the grid menu: "Edit Outlet" opens the outlet of the row under
// the mouse.
TEST_F(OutlierWindowTest, TheGridMenuOpensTheOutletOfTheRow) {
    QStringList opened;
    recordCommand(CommandId::LoadOutlet, opened);
    OutlierWindow* w = open(relatives({100, 110, 90, 105, 95}));
    w->resize(900, 600);
    FlexGrid* g = results(w);
    ASSERT_GT(g->rows(), 2);
    const QString sn = g->text(2, OutlierCol::EstSN);
    ChooseMenuItem(RightClickRow(*g, 2), "mnuEditEst");
    EXPECT_EQ(opened, QStringList{sn});
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join("|").toStdString();
}
