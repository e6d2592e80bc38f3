// A long chain of formulas (A1 a number, each cell below it one more than the cell above):
// the first entry typed into A1 is computed beside the event loop under a progress window,
// the sheet painting the book as it was until every value has come.

#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/shared/progress_window.h"

#include <QTest>

namespace {

constexpr int kChain = 20'000;

// The first three texts the sheet's viewport paints now: A1 to A3 at the sheet's top.
QStringList FirstPainted(WorksheetWindow* window) {
    QStringList texts;
    for (const PaintedText& painted : PaintedTexts(*window->ss()->view()->viewport()))
        texts << painted.text;
    return texts.mid(0, 3);
}

// Whether the sheet's viewport paints a cell's text now.
bool Paints(WorksheetWindow* window, const QString& text) {
    for (const PaintedText& painted : PaintedTexts(*window->ss()->view()->viewport()))
        if (painted.text == text)
            return true;
    return false;
}

class WorksheetLongChainTest : public WorksheetTest {
protected:
    void SetUp() override {
        WorksheetTest::SetUp();
        ctx.host = &screens;
        // The chain as a file would bring it: formulas without values, computed on taking it.
        auto sheet = std::make_unique<SheetData>();
        sheet->name = QStringLiteral("Sheet1");
        sheet->cells.setValue(SheetData::key(1, 1), 1.0);
        for (int row = 2; row <= kChain; ++row)
            sheet->cells.setFormula(SheetData::key(row, 1), QStringLiteral("A%1+1").arg(row - 1));
        std::vector<std::unique_ptr<SheetData>> sheets;
        sheets.push_back(std::move(sheet));
        book().setSheets(std::move(sheets), {}, 1);
        screens.progressLog.clear();
        window->ss()->view()->setFocus();
    }

    ScreenHost screens;
};

TEST_F(WorksheetLongChainTest, TheFirstEntryInA1IsComputedWhileTheWindowKeepsAnswering) {
    ASSERT_EQ(FirstPainted(window), QStringList({"1", "2", "3"}));
    ASSERT_EQ(ShownInSheet(window, QStringLiteral("A%1").arg(kChain)), QString::number(kChain));
    bool paintedBefore = false, progressShown = false;
    screens.onYield = [&](int) {
        // The book stays as it was while its copy is computed: A2 still shows 2.
        if (!paintedBefore)
            paintedBefore = FirstPainted(window) == QStringList({"5", "2", "3"});
        progressShown |= ShowingProgressWindow() != nullptr;
    };
    const EventLoopTurns turns;
    TypeIntoSheet(window, "A1", "5");
    screens.onYield = nullptr;
    EXPECT_GE(turns.count(), 3);
    EXPECT_TRUE(paintedBefore);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(screens.progressLog.value(0), "open Calculate");
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_TRUE(window->menuItem("mnufileopen")->isEnabled());
    // 5 + 19,999 at the chain's end, which Ctrl+End brings into the view.
    EXPECT_TRUE(window->ss()->view()->hasFocus());
    QTest::keyClick(window->ss()->view(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(book().activeRow(), kChain);
    EXPECT_TRUE(Paints(window, "20004"));
    QTest::keyClick(window->ss()->view(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(FirstPainted(window), QStringList({"5", "6", "7"}));
}

// Escape in the progress window as soon as it shows: the values still come whole, for a
// calculation half done would leave cells showing values of inputs since changed.
TEST_F(WorksheetLongChainTest, EscapeInTheProgressWindowLeavesNoValueHalfComputed) {
    bool escaped = false;
    screens.onYield = [&](int) { escaped = escaped || EscapeShowingProgressWindow(); };
    TypeIntoSheet(window, "A1", "5");
    screens.onYield = nullptr;
    EXPECT_TRUE(escaped);
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('\n').toStdString();
    EXPECT_EQ(ShownInSheet(window, QStringLiteral("A%1").arg(kChain)), QString::number(5 + kChain - 1));
    EXPECT_TRUE(window->menuItem("mnufileopen")->isEnabled());
}

// After the first entry the book knows which formulas read which cells: an entry below
// the chain's start computes only the cells under it.
TEST_F(WorksheetLongChainTest, ALaterEntryComputesTheCellsBelowIt) {
    TypeIntoSheet(window, "A1", "5");
    TypeIntoSheet(window, QStringLiteral("A%1").arg(kChain - 1), "0");
    EXPECT_EQ(ShownInSheet(window, QStringLiteral("A%1").arg(kChain - 2)), QString::number(5 + kChain - 3));
    EXPECT_EQ(ShownInSheet(window, QStringLiteral("A%1").arg(kChain)), "1");
    EXPECT_EQ(ShownInSheet(window, "A2"), "6");
}

}  // namespace
