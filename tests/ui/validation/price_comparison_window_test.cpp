#include "platform/ui/flex_grid.h"
#include "platform/ui/win_color.h"
#include "shell/window_sizes.h"
#include "tests/ui/validation/comparison_screen_fixture.h"
#include "ui/validation/price_comparison_window.h"
#include "ui/validation/year_picker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString V = QStringLiteral("P_01a");
const QColor kRed = WinColor(0x0000FF), kYellow = WinColor(0x00FFFF), kWhite = WinColor(0xFFFFFF), kBlack = WinColor(0),
             kBlue = WinColor(0xFF0000);
QDate d(int month, int day = 1) { return QDate(2002, month, day); }
// The grid's row of an outlet (outlets 1 to 4 in order) and column of a month (1 to 12).
int rowOf(int outlet) { return outlet + 1; }
int colOf(int month) { return ComparisonCol::January + month - 1; }

class PriceComparisonWindowTest : public ComparisonScreen {
protected:
    void SetUp() override {
        ComparisonScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int sn : {1, 2, 3, 4}) {
            addOutlet(sn, QStringLiteral("O-%1").arg(sn), 5);
            addProd(sn, "P_01", true);
            addProd(sn, V, false);
        }
        addPrice(1, V, d(3), 10.0);  // March and May only
        addPrice(1, V, d(5), 12.0);
        addPrice(1, V, d(8), 1.2345);
        addPrice(2, V, d(1), 10.0);  // a rise of 30 %
        addPrice(2, V, d(2), 13.0);
        addPrice(2, V, d(6), 20.0, QStringLiteral("Imputed"));
        addPrice(3, V, d(1), 10.0);  // a fall by half
        addPrice(3, V, d(2), 5.0);
        addPrice(3, V, d(4, 1), 7.0);  // two rows in April: the later shows
        addPrice(3, V, d(4, 20), 8.0);
        addPrice(4, V, d(1), 10.0);  // a rise of 10 %
        addPrice(4, V, d(2), 11.0);
        addPrice(4, V, d(3, 15), 20.0);  // dated in the middle of the month
    }
    void TearDown() override {
        // Unsaved windows are let go without their question.
        for (PriceComparisonWindow* w : shown<PriceComparisonWindow>())
            w->setAttribute(Qt::WA_DeleteOnClose, false), program.answer = QMessageBox::No;
        ComparisonScreen::TearDown();
    }
    PriceComparisonWindow* open(int year = 2002) {
        whenModal<YearPicker>([year](YearPicker* picker) {
            child<QComboBox>(picker, "cmbYear")->setEditText(QString::number(year));
            QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
        });
        return PriceComparisonWindow::LoadPriceComparison(ctx, frame, V, QStringLiteral("Long grain"));
    }
    static FlexGrid* grid(PriceComparisonWindow* w) { return child<FlexGrid>(w, "vsfg"); }
    // Types into a cell as the user does: a click starts the edit, Enter ends it.
    static void type(PriceComparisonWindow* w, int row, int col, const QString& text) {
        FlexGrid* g = grid(w);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
        // The editor of this edit: those of earlier ones wait to be deleted, hidden.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static void save(PriceComparisonWindow* w) { QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton); }
    QList<std::pair<QDate, double>> stored(int estSN, const QString& flag = {}) {
        const QueryResult r = query("SELECT [Date], Value1, Value1_Flag FROM tblPrice WHERE EstSN = ? AND [Code] = ? "
                                    "ORDER BY [Date]",
                                    {estSN, V});
        QList<std::pair<QDate, double>> rows;
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            if (flag.isEmpty() || r.cell(i, 2).toString() == flag)
                rows << std::make_pair(toDate(r.cell(i, 0)), r.cell(i, 1).toDouble());
        return rows;
    }
    QString flagAt(int estSN, const QDate& date) {
        return scalar("SELECT Value1_Flag FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?",
                      {estSN, V, date})
            .toString();
    }
    // Refuses every price written for the outlet inside the database.
    void refuseWritesOf(int estSN) {
        if (isPg()) {
            exec(QStringLiteral("CREATE FUNCTION refuse_outlet() RETURNS trigger AS $$ BEGIN IF NEW.estsn = %1 THEN "
                                "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                     .arg(estSN));
            for (const char* event : {"INSERT", "UPDATE"})
                exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON tblPrice FOR EACH ROW EXECUTE FUNCTION "
                                    "refuse_outlet()")
                         .arg(QLatin1String(event)));
        } else {
            for (const char* event : {"INSERT", "UPDATE"})
                exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON tblPrice WHEN NEW.EstSN = %2 BEGIN "
                                    "SELECT RAISE(ABORT, 'refused'); END")
                         .arg(QLatin1String(event))
                         .arg(estSN));
        }
    }
    void allowWrites() {
        for (const char* event : {"INSERT", "UPDATE"})
            exec(isPg() ? QStringLiteral("DROP TRIGGER refuse_%1 ON tblPrice").arg(QLatin1String(event))
                        : QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(event)));
    }
};

TEST_P(PriceComparisonWindowTest, TheMonthsOfEveryOutletHighlightedAtTwentyPercent) {
    PriceComparisonWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmPriceComparison");
    EXPECT_EQ(w->windowTitle(), "Cross Outlet Price Comparison");
    EXPECT_EQ(child<QLabel>(w, "lblCode")->text(), V);
    EXPECT_EQ(child<QLabel>(w, "lblDesc")->text(), "Long grain");
    EXPECT_EQ(child<QLabel>(w, "lblYear")->text(), "2002");
    EXPECT_EQ(child<QLineEdit>(w, "txtThreshholder")->text(), "20");
    FlexGrid* g = grid(w);
    ASSERT_EQ(g->rows(), 6);
    ASSERT_EQ(g->cols(), 15);
    EXPECT_EQ(g->text(0, 1), "A");
    EXPECT_EQ(g->text(0, 14), "N");
    EXPECT_EQ(g->text(1, ComparisonCol::RowNumber), "1");
    EXPECT_EQ(g->text(5, ComparisonCol::RowNumber), "5");
    EXPECT_EQ(g->text(1, ComparisonCol::EstSN), "Code");
    EXPECT_EQ(g->text(1, ComparisonCol::OutletName), "Name");
    EXPECT_EQ(g->text(1, colOf(1)), "Jan-2002");
    EXPECT_EQ(g->text(1, colOf(12)), "Dec-2002");
    EXPECT_EQ(g->cellForeColor(1, 5), kBlue);
    EXPECT_TRUE(g->cellFont(1, 5).bold());
    EXPECT_EQ(g->text(rowOf(1), ComparisonCol::EstSN), "1");
    EXPECT_EQ(g->text(rowOf(1), ComparisonCol::OutletName), "Outlet O-1");
    EXPECT_EQ(g->text(rowOf(1), colOf(1)), "n.a");
    EXPECT_EQ(g->text(rowOf(1), colOf(3)), "10");
    EXPECT_EQ(g->text(rowOf(1), colOf(8)), "1.23");
    EXPECT_EQ(g->text(rowOf(3), colOf(4)), "8");  // the later of April's two rows
    // March and May only: neither is tested.
    for (int m : {3, 5})
        EXPECT_FALSE(g->cellBackColor(rowOf(1), colOf(m)).isValid()) << m;
    // 10 to 13 marked; 10 to 5 and 10 to 11 plain.
    EXPECT_EQ(g->cellForeColor(rowOf(2), colOf(2)), kRed);
    EXPECT_EQ(g->cellBackColor(rowOf(2), colOf(2)), kYellow);
    EXPECT_TRUE(g->cellFont(rowOf(2), colOf(2)).bold());
    for (int outlet : {3, 4}) {
        EXPECT_EQ(g->cellForeColor(rowOf(outlet), colOf(2)), kBlack) << outlet;
        EXPECT_EQ(g->cellBackColor(rowOf(outlet), colOf(2)), kWhite) << outlet;
        EXPECT_FALSE(g->cellFont(rowOf(outlet), colOf(2)).bold()) << outlet;
    }
    // January is never tested; an imputed price is red and bold.
    EXPECT_FALSE(g->cellBackColor(rowOf(2), colOf(1)).isValid());
    EXPECT_EQ(g->cellForeColor(rowOf(2), colOf(6)), kRed);
    EXPECT_TRUE(g->cellFont(rowOf(2), colOf(6)).bold());
    EXPECT_FALSE(w->dirty());
    // Dragged smaller or larger while not maximised, it springs back to the standard size.
    const QSize standard(kStandardWidth, kStandardHeight);
    EXPECT_EQ(sizesAfterDragging(w), (QList<QSize>{standard, standard}));
}

TEST_P(PriceComparisonWindowTest, AWordAsThresholdMarksEveryTestedMonthThatDidNotFall) {
    PriceComparisonWindow* w = open();
    FlexGrid* g = grid(w);
    auto* box = child<QLineEdit>(w, "txtThreshholder");
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);  // empty: nothing changes
    EXPECT_EQ(g->cellBackColor(rowOf(4), colOf(2)), kWhite);
    box->setText("ten");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g->cellBackColor(rowOf(4), colOf(2)), kYellow);  // 10 to 11
    EXPECT_EQ(g->cellBackColor(rowOf(3), colOf(2)), kWhite);   // 10 to 5
    box->setText("9.9");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g->cellBackColor(rowOf(4), colOf(2)), kYellow);
    box->setText("10.5");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g->cellBackColor(rowOf(4), colOf(2)), kWhite);
}

// Save writes each edit where it came from, an untouched price nothing, and in each
// outlet changed "n.a" 0 on the first of its month and one placeholder.
TEST_P(PriceComparisonWindowTest, SaveWritesTheEditsWhereTheyCameFrom) {
    PriceComparisonWindow* w = open();
    FlexGrid* g = grid(w);
    type(w, rowOf(2), colOf(11), "15");  // typed into "n.a": dated the first
    type(w, rowOf(2), colOf(6), "21");   // an imputed price stays imputed
    type(w, rowOf(3), colOf(4), "9");    // the later of two April rows
    type(w, rowOf(4), colOf(3), "21");   // the row of 15 March
    EXPECT_EQ(g->cellBackColor(rowOf(2), colOf(11)), kYellow);
    EXPECT_TRUE(w->dirty());
    save(w);
    EXPECT_FALSE(w->dirty());
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(g->cellBackColor(rowOf(2), colOf(11)), kWhite);
    EXPECT_EQ(g->cellForeColor(rowOf(2), colOf(6)), kRed);  // colours stay

    const auto o2 = stored(2, QStringLiteral("Actual"));
    EXPECT_TRUE(o2.contains(std::make_pair(d(11), 15.0)));
    EXPECT_TRUE(o2.contains(std::make_pair(d(12), 0.0)));
    EXPECT_EQ(flagAt(2, d(6)), "Imputed");
    EXPECT_EQ(stored(2, QStringLiteral("Imputed")), (QList<std::pair<QDate, double>>{{d(6), 21.0}}));
    EXPECT_EQ(flagAt(2, d(12)), "Actual");
    // April: the row of the 20th updated, the 1st as it was.
    const auto o3 = stored(3);
    EXPECT_TRUE(o3.contains(std::make_pair(d(4, 20), 9.0)));
    EXPECT_TRUE(o3.contains(std::make_pair(d(4, 1), 7.0)));
    // 15 March updated, no second March row.
    const auto o4 = stored(4);
    EXPECT_TRUE(o4.contains(std::make_pair(d(3, 15), 21.0)));
    EXPECT_FALSE(o4.contains(std::make_pair(d(3), 21.0)));
    EXPECT_EQ(count("tblPrice", "EstSN = 4 AND [Date] >= ? AND [Date] <= ?", {d(3), d(3, 31)}), 1);
    // Untouched 1.2345: no 1.23 twin.
    EXPECT_EQ(stored(1).count(std::make_pair(d(8), 1.2345)), 1);
    EXPECT_EQ(count("tblPrice", "EstSN = 1 AND [Date] = ?", {d(8)}), 1);
    // One placeholder per outlet changed, also after a second save; none, nor any 0, in
    // the outlet left alone.
    save(w);
    for (int sn : {2, 3, 4})
        EXPECT_EQ(count("tblPrice", "EstSN = ? AND [Date] = ?", {sn, QDate(1900, 1, 1)}), 1) << sn;
    EXPECT_EQ(count("tblPrice", "EstSN = 1"), 3);
}

// What another user stored since the window read the prices, a price in a month it shows
// "n.a" and a price its user left alone: the Save asks nothing and writes over neither.
TEST_P(PriceComparisonWindowTest, ASaveLeavesWhatAnotherUserStoredSinceItWasRead) {
    PriceComparisonWindow* w = open();
    type(w, rowOf(1), colOf(3), "11");
    addPrice(1, V, d(4, 10), 9.0);
    exec("UPDATE tblPrice SET Value1 = 12.5 WHERE EstSN = 1 AND [Date] = ?", {d(5)});
    save(w);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_FALSE(w->dirty());
    const QList<std::pair<QDate, double>> expected = {
        {QDate(1900, 1, 1), 0}, {d(1), 0}, {d(2), 0},  {d(3), 11}, {d(4, 10), 9}, {d(5), 12.5}, {d(6), 0}, {d(7), 0},
        {d(8), 1.2345},         {d(9), 0}, {d(10), 0}, {d(11), 0}, {d(12), 0}};
    EXPECT_EQ(stored(1), expected);
}

TEST_P(PriceComparisonWindowTest, ACellThatCannotBeReadIsNamedAndNothingIsWritten) {
    PriceComparisonWindow* w = open();
    const int before = count("tblPrice");
    type(w, rowOf(2), colOf(11), "15");
    type(w, rowOf(3), colOf(2), "twelve");
    save(w);
    EXPECT_EQ(program.texts(), QStringList{"The price in cell D4, \"twelve\", is not a number. Nothing was saved."});
    EXPECT_EQ(count("tblPrice"), before);
    EXPECT_TRUE(w->dirty());
    type(w, rowOf(3), colOf(2), "5");
    type(w, rowOf(1), 1, "one");
    program.clear();
    save(w);
    EXPECT_EQ(program.texts(), QStringList{"The outlet number in cell A2, \"one\", is not a whole number. Nothing was "
                                           "saved."});
    EXPECT_EQ(count("tblPrice"), before);
}

// A price typed below 0 goes back to what its cell held (a price, or "n.a"), the user
// reads why, naming the cell, and no Save stores it.
TEST_P(PriceComparisonWindowTest, APriceBelowZeroGoesBackToWhatItsCellHeld) {
    PriceComparisonWindow* w = open();
    FlexGrid* g = grid(w);
    const QStringList before =
        rowTexts("SELECT EstSN, [Date], Value1, Value1_Flag FROM tblPrice ORDER BY EstSN, [Date]");
    const struct {
        int outlet;
        QString held, cell;
    } cases[] = {{1, "10", "E2"}, {2, "n.a", "E3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        program.clear();
        type(w, rowOf(c.outlet), colOf(3), "-1");
        // Said once the editor has handed its text over and closed, a turn or two later.
        for (int turn = 0; turn < 5 && program.texts().isEmpty(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(program.texts(), QStringList{"The price in cell " + c.cell +
                                               " is -1, and a price is never below 0. The cell goes back to what it "
                                               "held."});
        EXPECT_EQ(g->text(rowOf(c.outlet), colOf(3)), c.held);
    }
    EXPECT_FALSE(w->dirty());
    save(w);
    EXPECT_EQ(rowTexts("SELECT EstSN, [Date], Value1, Value1_Flag FROM tblPrice ORDER BY EstSN, [Date]"), before);
}

// Each window keeps its own changes: a second window's load does not clear the first's.
TEST_P(PriceComparisonWindowTest, EachWindowKeepsItsOwnUnsavedChanges) {
    PriceComparisonWindow* first = open();
    type(first, rowOf(2), colOf(2), "14");
    PriceComparisonWindow* second = open();
    EXPECT_TRUE(first->dirty());
    EXPECT_FALSE(second->dirty());
    // Cancel closes a window, asking first where it has changes.
    clickButton(second, QStringLiteral("cmdCancel"));
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_FALSE(second->isVisible());
    program.answers = {QMessageBox::Cancel};
    clickButton(first, QStringLiteral("cmdCancel"));
    EXPECT_EQ(program.texts(),
              QStringList{"Pice comparison data has been changed. \nDo you want to save before exit?"});
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->dirty());
    program.answers = {QMessageBox::Yes};
    clickButton(first, QStringLiteral("cmdCancel"));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(stored(2).contains(std::make_pair(d(2), 14.0)));
}

// Yes with a save that fails keeps the window and what was not written; the cells
// written before the failure are no longer marked.
TEST_P(PriceComparisonWindowTest, YesWithAFailedSaveKeepsTheWindow) {
    PriceComparisonWindow* w = open();
    FlexGrid* g = grid(w);
    type(w, rowOf(1), colOf(3), "11");
    type(w, rowOf(3), colOf(2), "6");
    refuseWritesOf(3);
    program.answers = {QMessageBox::Yes};
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->dirty());
    EXPECT_TRUE(program.saw("Error, not saved.\n"));
    EXPECT_TRUE(program.saw("cmdSave_Click, frmPriceComparison"));
    // Nothing written, also not the outlet before the failing one.
    EXPECT_EQ(g->cellBackColor(rowOf(1), colOf(3)), kYellow);
    EXPECT_EQ(g->cellBackColor(rowOf(3), colOf(2)), kYellow);
    EXPECT_FALSE(stored(1).contains(std::make_pair(d(3), 11.0)));
    // No closes without writing; the closing question comes still.
    program.clear();
    program.answers = {QMessageBox::No};
    w->close();
    EXPECT_EQ(program.count("Pice comparison data has been changed. \nDo you want to save before exit?"), 1);
    EXPECT_FALSE(w->isVisible());
    allowWrites();
    EXPECT_TRUE(stored(3).contains(std::make_pair(d(2), 5.0)));
    EXPECT_FALSE(stored(3).contains(std::make_pair(d(2), 6.0)));
}

// A Save its user stops while it waits for another user's save of the prices is told as
// the stop, in the stop's own words, not as a failed save; the edit stays to be saved.
TEST_P(PriceComparisonWindowTest, ASaveStoppedInItsWaitIsToldAsTheStop) {
    PriceComparisonWindow* w = open();
    type(w, rowOf(2), colOf(2), "14");
    beginAnotherUsersSave();
    execAsAnotherUser(QStringLiteral("UPDATE tblPrice SET Value1 = Value1 WHERE EstSN = 2"));
    screens.cancelOnceAWaitShows = true;
    save(w);
    screens.cancelOnceAWaitShows = false;
    endAnotherUsersSave();
    EXPECT_FALSE(screens.waits.isEmpty());
    ASSERT_EQ(program.texts().size(), 1) << program.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("stopped"))) << program.texts()[0].toStdString();
    EXPECT_FALSE(program.saw(QStringLiteral("not saved")));
    EXPECT_TRUE(w->dirty());
    EXPECT_EQ(grid(w)->cellBackColor(rowOf(2), colOf(2)), kYellow);
    EXPECT_TRUE(stored(2).contains(std::make_pair(d(2), 13.0)));
}

TEST_P(PriceComparisonWindowTest, ChangeOpensAnotherYearInAWindowOfItsOwn) {
    addPrice(2, V, QDate(2003, 1, 1), 30.0);
    PriceComparisonWindow* w = open();
    type(w, rowOf(2), colOf(2), "14");
    whenModal<YearPicker>([](YearPicker* picker) {
        child<QComboBox>(picker, "cmbYear")->setEditText("2003");
        QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(w, "cmdChange"), Qt::LeftButton);
    ASSERT_EQ(shown<PriceComparisonWindow>().size(), 2);
    PriceComparisonWindow* next = shown<PriceComparisonWindow>()[1];
    EXPECT_EQ(child<QLabel>(next, "lblYear")->text(), "2003");
    EXPECT_EQ(grid(next)->rows(), 3);
    EXPECT_EQ(grid(w)->text(rowOf(2), colOf(2)), "14");
    EXPECT_TRUE(w->dirty());
}

VAD_BOTH_KINDS(PriceComparisonWindowTest);

}  // namespace
