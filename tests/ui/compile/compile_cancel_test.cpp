#include "engine/compile/calc_common.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/progress_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// A compilation stopped from its progress window leaves every stored row as it was:
// the report set it was replacing and the prices a two-step run imputes on its way.
class CompileCancelTest : public CompileScreen {
protected:
    QStringList storedReport() {
        return rowTexts(QStringLiteral("SELECT EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], "
                                       "[Description], Report_Date, Report_By, Curr_Date, Prev_Date, Base_Date, "
                                       "STPR, DIZ, UpdateWeight, STPR_Flag, UpdateWeight_Flag, PPI_Flag "
                                       "FROM tblReport ORDER BY CompileMethod, ImputeFormula, Curr_Date, EstSN, "
                                       "ISIC, [Code], Digit"));
    }
    QStringList storedPrices() {
        return rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice "
                                       "ORDER BY EstSN, [Code], [Date]"));
    }

    // A stopped compile: told once, as the user's stop it was (not an error of some
    // handler), no report opened, the stored set as it was, the window free again.
    void expectStopped(const QString& told, const QStringList& report) {
        EXPECT_TRUE(reports.isEmpty()) << "the compile went on to its report";
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, told);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(storedReport(), report);
        EXPECT_FALSE(window->isBusy());
        EXPECT_FALSE(screenHost.cancelRequested());
    }

    // Presses Escape in the progress window of the given caption once it has been opened
    // that many times, as the user stops a run; false when no such window showed.
    bool compileCancellingIn(const QString& caption, int opening) {
        bool pressed = false;
        screenHost.onYield = [&](int) {
            if (pressed || screenHost.progressLog.count(QStringLiteral("open ") + caption) < opening)
                return;
            if (ProgressWindow* progress = ShowingProgressWindow()) {
                QTest::keyClick(progress, Qt::Key_Escape);
                pressed = true;
            }
        };
        screenHost.progressLog.clear();
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdCompile")), Qt::LeftButton);
        screenHost.onYield = nullptr;
        return pressed;
    }
};

TEST_P(CompileCancelTest, EscapeWhileTheReportIsSavedKeepsTheStoredSet) {
    openCompile();
    ASSERT_NE(compile("optOutlet", "optGeo"), nullptr);
    const QStringList report = storedReport();
    ASSERT_GT(report.size(), 10);
    boxes.clear();
    reports.clear();

    ASSERT_TRUE(compileCancellingIn(QStringLiteral("Saving VAD Indices"), 1));
    expectStopped(CalcMessage::saveCancelled(), report);

    // The next compile runs whole again.
    boxes.clear();
    EXPECT_NE(compile("optOutlet", "optGeo"), nullptr);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(storedReport().size(), report.size());
}

// Two steps: the first pass stores its set and the prices it imputes; Escape in the
// second pass's save takes back both.
TEST_P(CompileCancelTest, EscapeInTheSecondStepTakesBackTheFirstStepToo) {
    openCompile();
    child<QDateEdit>(window, "DTPicker1")->setDate(QDate(2002, 7, 1));  // base = previous month
    child<QCheckBox>(window, QStringLiteral("chkRecursive"))->setChecked(true);
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    child<QRadioButton>(window, QStringLiteral("optGeo"))->setChecked(true);
    const QStringList report = storedReport();
    const QStringList prices = storedPrices();

    ASSERT_TRUE(compileCancellingIn(QStringLiteral("Saving VAD Indices"), 2));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(storedReport(), report);
    EXPECT_EQ(storedPrices(), prices);
    EXPECT_FALSE(window->isBusy());
}

// Escape while the price chain is built: nothing is stored either.
TEST_P(CompileCancelTest, EscapeWhileThePricesAreReadKeepsTheStoredSet) {
    openCompile();
    ASSERT_NE(compile("optOutlet", "optGeo"), nullptr);
    const QStringList report = storedReport();
    boxes.clear();
    reports.clear();

    ASSERT_TRUE(compileCancellingIn(QStringLiteral("Compile VAD Index by Outlet"), 1));
    expectStopped(CalcMessage::cancelled(), report);
}

// A chained compilation (Two-Stage Index) stopped with Escape in its window at each stage
// is told by that stage, and only a stop in the save speaks of a save: in the build; in
// the link to the stored previous month (its read held here until the stop breaks into
// it), as a stop of that wait; in the calculation, once the builder is ready; in the
// save. No report opens, the stored set stays as it was, and the next compile goes
// through.
TEST_P(CompileCancelTest, EscapeInEachStageOfAChainedCompileIsToldByThatStage) {
    openCompile();
    // 07/2002 stored first, for 08/2002 to link to.
    auto* current = child<QDateEdit>(window, QStringLiteral("DTPicker3"));
    current->setDate(QDate(2002, 7, 1));
    ASSERT_NE(compile("optOutlet", "optGeo"), nullptr);
    current->setDate(QDate(2002, 8, 1));
    child<QCheckBox>(window, QStringLiteral("chkChain"))->setChecked(true);
    ASSERT_NE(compile("optOutlet", "optGeo"), nullptr) << (boxes.isEmpty() ? "" : boxes[0].text.toStdString());
    const QStringList report = storedReport();
    const QStringList& log = screenHost.progressLog;
    const QString build = QStringLiteral("open Compile VAD Index by Outlet");
    const QString save = QStringLiteral("open Saving VAD Indices");
    const QString ready = QStringLiteral("Ready...");
    struct Stage {
        const char* name;
        std::function<bool()> now;
        QString told;
        QString held;  // a table whose reads wait until the stop breaks into them
    };
    const Stage stages[] = {
        {"the build",
         [&] { return log.contains(build) && !screenHost.statuses.contains(ready); },
         CalcMessage::cancelled(),
         {}},
        {"the chained link",
         [&] { return log.contains(build) && log.contains(QStringLiteral("open Waiting for the database")); },
         QStringLiteral("The command was stopped while it waited for the database; nothing more of it was stored."),
         QStringLiteral("tblReport")},
        {"the calculation",
         [&] { return screenHost.statuses.contains(ready) && !log.contains(save); },
         CalcMessage::calculationCancelled(),
         {}},
        {"the save", [&] { return log.contains(save); }, CalcMessage::saveCancelled(), {}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        boxes.clear();
        reports.clear();
        screenHost.progressLog.clear();
        screenHost.statuses.clear();
        if (!stage.held.isEmpty())
            holdReads(stage.held);
        bool pressed = false;
        screenHost.onYield = [&](int) {
            if (!pressed && stage.now())
                pressed = EscapeShowingProgressWindow();
        };
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdCompile")), Qt::LeftButton);
        screenHost.onYield = nullptr;
        if (!stage.held.isEmpty())
            releaseReads(stage.held);
        ASSERT_TRUE(pressed) << "the compile ended before this stage";
        expectStopped(stage.told, report);
    }
    boxes.clear();
    EXPECT_NE(compile("optOutlet", "optGeo"), nullptr);
    EXPECT_TRUE(boxes.isEmpty());
}

VAD_BOTH_KINDS(CompileCancelTest);
