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
    EXPECT_TRUE(reports.isEmpty());
    // Told as what it is: the user's stop, not an error of some handler.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, CalcMessage::saveCancelled());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(storedReport(), report);
    EXPECT_FALSE(window->isBusy());
    EXPECT_FALSE(screenHost.cancelRequested());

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
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, CalcMessage::cancelled());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(storedReport(), report);
    EXPECT_FALSE(window->isBusy());
}

VAD_BOTH_KINDS(CompileCancelTest);
