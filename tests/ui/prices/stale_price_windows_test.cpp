#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/prices/price_history_screen.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString Changed = QStringLiteral("Since this window read them, these records were changed in the database");

// Price windows as the program opens them: the price input window's code cell opens the
// variety's price history, whose Cancel goes back to the price input window, and the
// time-series report gives the deflator of an estimate.
class StalePriceWindowsTest : public PriceHistoryScreen {
protected:
    void SetUp() override {
        PriceHistoryScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The windows show June, July and August 2002.
        program.settings.preset(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2002"));
        program.settings.preset(QStringLiteral("DefaultCurrDate"), QStringLiteral("8/2002"));
        Commands::provide(CommandId::LoadPrice,
                          [this](const PriceInputRequest& r) { PriceInputWindow::LoadPrice(ctx, *frame, r); });
        Commands::provide(CommandId::LoadEditPrice, [this](const PriceHistoryRequest& r) {
            PriceHistoryWindow::openFromCommand(ctx, *frame, r);
        });
        Commands::provide(CommandId::TimeSeriesReport, [this] { report = TimeSeriesReportWindow::open(ctx, *frame); });
    }

    // A second price input window of the outlet beside the first, as when the first is
    // not the window in front.
    PriceInputWindow* openBeside() {
        frame->active = &otherWindow;
        return open();
    }
    // The price input windows open now.
    QList<PriceInputWindow*> priceWindows() const {
        QList<PriceInputWindow*> open;
        for (PriceInputWindow* w : ChildWindow::openInstances<PriceInputWindow>())
            if (w->isVisible())
                open << w;
        return open;
    }
    // The price a price input window shows for a code in the month of that heading.
    static QString shown(PriceInputWindow* window, const QString& code, const QString& month) {
        FlexGrid& g = *grid(window);
        for (int c = 2; c <= 4; ++c)
            if (g.text(0, c) == month)
                return g.text(rowOf(g, code), c);
        return QStringLiteral("(no column %1)").arg(month);
    }
    QPointer<TimeSeriesReportWindow> report;
};

TEST_P(StalePriceWindowsTest, CancelInTheEditorLeavesOnePriceWindowShowingWhatTheEditorStored) {
    program.settings.preset(QStringLiteral("DefaultBaseDate"), QStringLiteral("5/2002"));
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    QApplication::setActiveWindow(window);
    ClickCell(g, rowOf(g, Variety1), 0);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<PriceHistoryWindow*>(frame->activeChild());
    ASSERT_NE(editor, nullptr);

    // A base price for May estimated from July's 11 by an index of 200, July corrected.
    ClickCell(fg(editor), 7, 0);
    QCoreApplication::processEvents();
    program.answers = {QMessageBox::Ok};
    click(editor, "cmdEstimate");
    ASSERT_TRUE(report);
    FlexGrid& flex = report->flex();
    flex.setRows(2);
    flex.setCols(2);
    flex.setValue(0, 1, QStringLiteral("07/2002"));
    flex.setValue(1, 1, 200.0);
    flex.setCurrentCell(1, 1);
    child<QAction>(report.data(), "mnuSelDeflator")->trigger();
    TypeIntoCell(fg(editor), 8, 3, QStringLiteral("3.25"));
    click(editor, "cmdSave");
    EXPECT_EQ(stored(Variety1, QDate(2002, 5, 1)), QVariantList({5.5, "Imputed"}));
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));

    program.clear();
    click(editor, "cmdCancel");
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.boxes.isEmpty());
    const QList<PriceInputWindow*> open = priceWindows();
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(open[0], window);
    EXPECT_EQ(shown(open[0], Variety1, "07/2002"), "3.25");
    EXPECT_EQ(shown(open[0], Variety1, "05/2002"), "5.5");

    // Its save puts nothing older back.
    TypeIntoCell(*grid(open[0]), rowOf(*grid(open[0]), Variety1), 3, QStringLiteral("3.25"));
    click(open[0], "cmdSavePrice");
    EXPECT_FALSE(program.saw(Changed));
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));
    EXPECT_EQ(stored(Variety1, QDate(2002, 5, 1)), QVariantList({5.5, "Imputed"}));
    EXPECT_EQ(stored(Variety1, Jun), QVariantList({10.0, "Actual"}));
    EXPECT_EQ(stored(Variety1, Aug), QVariantList({12.0, "Imputed"}));
}

// A second window of the outlet still shows July's 11 after the first stored 3.25: a
// price typed elsewhere is written alone, unasked, and 3.25 stays; a price typed over
// July's is asked about, naming it.
TEST_P(StalePriceWindowsTest, ASecondPriceWindowOfTheOutletNeverPutsAStoredPriceBack) {
    PriceInputWindow* first = open();
    PriceInputWindow* second = openBeside();
    PriceInputWindow* third = openBeside();
    ASSERT_EQ(priceWindows().size(), 3);
    TypeIntoCell(*grid(first), rowOf(*grid(first), Variety1), 3, QStringLiteral("3.25"));
    click(first, "cmdSavePrice");
    ASSERT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));

    // The third's user typed Bread's August alone: stored without a question.
    program.clear();
    TypeIntoCell(*grid(third), rowOf(*grid(third), Variety3), 4, QStringLiteral("7"));
    click(third, "cmdSavePrice");
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(stored(Variety3, Aug), QVariantList({7.0, "Actual"}));
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));

    // The second's user typed over July's 11: its save names the price and asks.
    FlexGrid& g = *grid(second);
    const int v1 = rowOf(g, Variety1);
    TypeIntoCell(g, v1, 3, QStringLiteral("4"));
    program.clear();
    program.answers = {QMessageBox::Cancel};
    click(second, "cmdSavePrice");
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(
        program.boxes[0].text.contains("- Price of " + Variety1 + " on 1 Jul 2002: price: 11 when read, 3.25 now"))
        << program.boxes[0].text.toStdString();
    EXPECT_FALSE(program.boxes[0].text.contains(Variety3)) << program.boxes[0].text.toStdString();
    EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));
    EXPECT_EQ(g.text(v1, PriceInputCol::SecondMonth), "4");
    EXPECT_TRUE(second->hasUnsavedPrices());

    // No: the window shows what is stored now, and then saves over that.
    program.answers = {QMessageBox::No};
    click(second, "cmdSavePrice");
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({3.25, "Actual"}));
    EXPECT_EQ(shown(second, Variety1, "07/2002"), "3.25");
    EXPECT_EQ(shown(second, Variety3, "08/2002"), "7");
    EXPECT_FALSE(second->hasUnsavedPrices());
    program.clear();
    TypeIntoCell(g, v1, 3, QStringLiteral("4"));
    click(second, "cmdSavePrice");
    EXPECT_FALSE(program.saw(Changed));
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({4.0, "Actual"}));
    EXPECT_EQ(stored(Variety3, Aug), QVariantList({7.0, "Actual"}));
}

TEST_P(StalePriceWindowsTest, OnlyTheUsersYesPutsAChangedPriceBack) {
    PriceInputWindow* first = open();
    // Another user changes July's price; the first window's user types over it.
    exec(QStringLiteral("UPDATE tblPrice SET Value1 = 3.25 WHERE [Code] = ? AND [Date] = ?"), {Variety1, Jul});
    TypeIntoCell(*grid(first), rowOf(*grid(first), Variety1), 3, QStringLiteral("11.5"));
    TypeIntoCell(*grid(first), rowOf(*grid(first), Variety3), 4, QStringLiteral("6"));
    program.answers = {QMessageBox::Yes};
    click(first, "cmdSavePrice");
    EXPECT_TRUE(program.saw(Changed));
    EXPECT_EQ(stored(Variety1, Jul), QVariantList({11.5, "Actual"}));
    EXPECT_EQ(stored(Variety3, Aug), QVariantList({6.0, "Actual"}));
    // The history editor asks about the prices its user changed alone: June, changed by
    // another user and left by this one, is neither asked about nor written over.
    PriceHistoryWindow* editor = history(Variety1);
    exec(QStringLiteral("UPDATE tblPrice SET Value1_Flag = 'Imputed' WHERE [Code] = ? AND [Date] = ?"),
         {Variety1, Jun});
    exec(QStringLiteral("UPDATE tblPrice SET Value1 = 13 WHERE [Code] = ? AND [Date] = ?"), {Variety1, Aug});
    TypeIntoCell(fg(editor), 8, 3, QStringLiteral("12.5"));
    program.clear();
    program.answers = {QMessageBox::Cancel};
    click(editor, "cmdSave");
    EXPECT_TRUE(editor->hasUnsavedChanges());
    ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
    EXPECT_TRUE(program.saw("- Price of " + Variety1 + " on 1 Aug 2002: price: 12 when read, 13 now"));
    EXPECT_FALSE(program.saw("1 Jun 2002"));
    EXPECT_EQ(stored(Variety1, Aug), QVariantList({13.0, "Imputed"}));
    program.answers = {QMessageBox::No};
    click(editor, "cmdSave");
    EXPECT_EQ(stored(Variety1, Aug), QVariantList({13.0, "Imputed"}));
    EXPECT_EQ(stored(Variety1, Jun).value(1), "Imputed");
    EXPECT_EQ(fg(editor).text(8, PriceHistoryCol::Price), "13");
    EXPECT_FALSE(editor->hasUnsavedChanges());
}

TEST_P(StalePriceWindowsTest, ADeletionThatLeavesNothingUnsavedLeavesTheEditorUnchanged) {
    PriceHistoryWindow* editor = history(Spring);
    FlexGrid& g = fg(editor);
    ClickRow(g, 7);
    program.answers = {QMessageBox::Yes};
    click(editor, "cmdRemove");
    EXPECT_TRUE(stored(Spring, QDate(2004, 4, 1)).isEmpty());
    EXPECT_EQ(column(editor, 2), QStringList({day(2004, 3, 1), day(2004, 5, 1), day(2004, 6, 1)}));
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_FALSE(child<QPushButton>(editor, "cmdSave")->isEnabled());
    for (int r = 6; r < g.rows(); ++r)
        for (int c = 2; c <= 3; ++c)
            EXPECT_NE(g.cellBackColor(r, c), kEditedColor) << r << "," << c;
    program.clear();
    EXPECT_TRUE(closeByUser(editor));
    EXPECT_TRUE(program.boxes.isEmpty());
}

// A price typed under a variety that another window renamed, or in an outlet another
// window deleted, is stored nowhere: the save names why and offers no Yes; No shows what
// is stored now, Cancel keeps what was typed.
TEST_P(StalePriceWindowsTest, APriceTypedUnderARecordGoneSinceIsNotStored) {
    const QString renamed = QStringLiteral("01.1.2_01q");
    struct Case {
        const char* what;
        QString code;
        int col;
        QString typed;
        std::function<void(const ZOREngine&)> change;
        QMessageBox::StandardButton answer;
        QString named;
        QString shownCode;  // the code of the row the window shows afterwards
        QString shownPrice;
    };
    const Case cases[] = {
        {"new cell, variety renamed", Variety3, PriceInputCol::SecondMonth, QStringLiteral("3.33"),
         [&](const ZOREngine& e) { ASSERT_TRUE(e.UpdateProdCode(1, Variety3, renamed)); }, QMessageBox::No,
         QStringLiteral("- Price of 01.1.2_01a on 1 Jul 2002: the code 01.1.2_01a was renamed or deleted in the "
                        "outlet since it was read"),
         renamed, QString()},
        {"stored cell, outlet deleted", Variety1, PriceInputCol::SecondMonth, QStringLiteral("7.77"),
         [](const ZOREngine& e) { ASSERT_TRUE(e.DelEst(QStringLiteral("1"))); }, QMessageBox::Cancel,
         QStringLiteral("- Price of 01.1.1_01a on 1 Jul 2002: its outlet was deleted since it was read"), Variety1,
         QStringLiteral("7.77")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tblPrice"));
        exec(QStringLiteral("DELETE FROM tblProd"));
        exec(QStringLiteral("DELETE FROM tblEst"));
        arrange();
        program.clear();
        PriceInputWindow* window = open();
        ASSERT_NE(window, nullptr);
        FlexGrid& g = *grid(window);
        TypeIntoCell(g, rowOf(g, c.code), c.col, c.typed);
        c.change(engine());
        const QStringList pricesBefore =
            rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice ORDER BY [Code], [Date]"));
        program.answers = {c.answer};
        click(window, "cmdSavePrice");
        ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
        EXPECT_TRUE(program.boxes[0].text.contains(c.named)) << program.boxes[0].text.toStdString();
        EXPECT_EQ(program.boxes[0].buttons, QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(rowTexts(
                      QStringLiteral("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice ORDER BY [Code], [Date]")),
                  pricesBefore);
        QCoreApplication::processEvents();
        const int row = rowOf(g, c.shownCode);
        ASSERT_GT(row, 0);
        EXPECT_EQ(rowOf(g, c.code) > 0, c.code == c.shownCode);
        QStringList painted;
        for (const PaintedText& t : PaintedTexts(g))
            painted << t.text;
        EXPECT_TRUE(painted.contains(c.shownCode)) << painted.join('|').toStdString();
        EXPECT_EQ(painted.contains(c.code), c.code == c.shownCode) << painted.join('|').toStdString();
        EXPECT_EQ(g.text(row, c.col), c.shownPrice);
        EXPECT_EQ(window->hasUnsavedPrices(), !c.shownPrice.isEmpty());
        program.answers.clear();
        program.answer = QMessageBox::No;
        for (PriceInputWindow* w : ChildWindow::openInstances<PriceInputWindow>())
            closeByUser(w);
    }
}

// The outlet deleted since the price input window read it: No to the save's question
// shows the outlet as it now stands, nothing to price, what was typed dropped and no
// Save; the window then closes unasked.
TEST_P(StalePriceWindowsTest, NoAfterTheOutletWasDeletedShowsNothingToPrice) {
    const QString prices = QStringLiteral("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice ORDER BY [Code], [Date]");
    PriceInputWindow* window = open();
    ASSERT_NE(window, nullptr);
    FlexGrid& g = *grid(window);
    TypeIntoCell(g, rowOf(g, Variety1), PriceInputCol::SecondMonth, QStringLiteral("7.77"));
    const auto painted = [window] {
        QStringList texts;
        for (const PaintedText& t : PaintedTexts(*window))
            texts << t.text;
        return texts;
    };
    ASSERT_TRUE(painted().contains(QStringLiteral("7.77"))) << painted().join('|').toStdString();
    ASSERT_TRUE(engine().DelEst(QStringLiteral("1")));
    const QStringList before = rowTexts(prices);
    program.clear();
    program.answers = {QMessageBox::No};
    click(window, "cmdSavePrice");
    ASSERT_EQ(program.boxes.size(), 2) << program.texts().join('|').toStdString();
    EXPECT_EQ(program.boxes[0].buttons, QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(program.boxes[1].text.contains(QStringLiteral("Product information is not available")))
        << program.boxes[1].text.toStdString();
    EXPECT_EQ(rowTexts(prices), before);
    QCoreApplication::processEvents();
    const QStringList shown = painted();
    EXPECT_FALSE(shown.contains(QStringLiteral("7.77"))) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains(Variety1)) << shown.join('|').toStdString();
    EXPECT_FALSE(window->hasUnsavedPrices());
    EXPECT_FALSE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    program.clear();
    EXPECT_TRUE(closeByUser(window));
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
}

// The price history's Remove and date move under an outlet deleted or a code renamed
// since the editor read it: its question offers no Yes, and nothing is written. No,
// where the outlet is gone, goes back to its price input window, which says why it
// shows nothing.
TEST_P(StalePriceWindowsTest, TheHistorysRemoveAndDateMoveUnderARecordGoneSinceWriteNothing) {
    const QString renamed = QStringLiteral("11.1_01q");
    const auto deleteOutlet = [](const ZOREngine& e) { ASSERT_TRUE(e.DelEst(QStringLiteral("1"))); };
    const auto rename = [&](const ZOREngine& e) { ASSERT_TRUE(e.UpdateProdCode(1, Spring, renamed)); };
    const auto remove = [this](PriceHistoryWindow* editor, QMessageBox::StandardButton answer) {
        ClickRow(fg(editor), 7);
        program.answers = {QMessageBox::Yes, answer};
        click(editor, "cmdRemove");
    };
    const auto move = [this](PriceHistoryWindow* editor, QMessageBox::StandardButton answer) {
        program.answers = {answer};
        TypeIntoCell(fg(editor), 7, PriceHistoryCol::Date, day(2004, 4, 15));
    };
    const QString outletGone =
        QStringLiteral("- Price of 11.1_01d on 1 Apr 2004: its outlet was deleted since it was read");
    const QString codeGone = QStringLiteral(
        "- Price of 11.1_01d on 1 Apr 2004: the code 11.1_01d was renamed or deleted in the outlet since it was read");
    struct Case {
        const char* what;
        std::function<void(const ZOREngine&)> change;
        std::function<void(PriceHistoryWindow*, QMessageBox::StandardButton)> act;
        QString named;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"remove, outlet deleted", deleteOutlet, remove, outletGone, QMessageBox::Cancel},
        {"remove, code renamed", rename, remove, codeGone, QMessageBox::Cancel},
        {"date move, outlet deleted", deleteOutlet, move, outletGone, QMessageBox::Cancel},
        {"date move, code renamed", rename, move, codeGone, QMessageBox::Cancel},
        {"remove, outlet deleted, No", deleteOutlet, remove, outletGone, QMessageBox::No},
        {"date move, outlet deleted, No", deleteOutlet, move, outletGone, QMessageBox::No},
    };
    const QString prices = QStringLiteral("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice ORDER BY [Code], [Date]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"tblPrice", "tblProd", "tblEst"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        arrange();
        program.clear();
        QPointer<PriceHistoryWindow> editor = history(Spring);
        ASSERT_NE(editor, nullptr);
        c.change(engine());
        const QStringList before = rowTexts(prices);
        c.act(editor, c.answer);
        QCoreApplication::processEvents();
        const QStringList texts = program.texts();
        const auto question = std::find_if(program.boxes.cbegin(), program.boxes.cend(),
                                           [&](const auto& box) { return box.text.contains(c.named); });
        ASSERT_NE(question, program.boxes.cend()) << texts.join('|').toStdString();
        EXPECT_EQ(question->buttons, QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(rowTexts(prices), before);
        const bool back = c.answer == QMessageBox::No;
        EXPECT_EQ(editor.isNull() || editor->isClosing(), back);
        EXPECT_EQ(texts.last().contains(QStringLiteral("Product information is not available")), back)
            << texts.join('|').toStdString();
        program.answers.clear();
        program.answer = QMessageBox::No;
        if (editor && !editor->isClosing())
            closeByUser(editor);
        for (PriceInputWindow* w : ChildWindow::openInstances<PriceInputWindow>())
            closeByUser(w);
    }
}

VAD_BOTH_KINDS(StalePriceWindowsTest);

}  // namespace
