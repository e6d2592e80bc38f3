// Outlet weights from regional data: the outlets grouped by area, a new area total spread
// equally over them, and "Update" writing them, on either database kind.
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/area_weight_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

const QDate kJan2000(2000, 1, 1);
const QDate kJun2002(2002, 6, 1);

class AreaWeightTest : public WeightsScreen {
protected:
    AreaWeightWindow* open() { return sized(AreaWeightWindow::LoadAreaWeightDistribution(ctx, frame)); }

    // Outlets 1 to 4 in area "N" with weights 10, 20, 30, 40; outlets 5 and 6 in "S".
    void twoAreas() {
        const double weights[] = {10, 20, 30, 40, 5, 15};
        for (int sn = 1; sn <= 6; ++sn) {
            addOutlet(sn, QStringLiteral("O-%1").arg(sn), sn == 2 ? 2 : 5, sn <= 4 ? "N" : "S");
            addEstWeight(sn, kJan2000, weights[sn - 1], weights[sn - 1]);
        }
    }

    double storedWeightAt(int sn, const QDate& date) {
        return scalar("SELECT EstWeight FROM tblEstWeight WHERE EstSN = ? AND [Date] = ?", {sn, date}).toDouble();
    }
    // Whether the grid draws the text in a cell of its own.
    static bool paints(FlexGrid& g, const QString& text) {
        const QList<PaintedText> painted = PaintedTexts(g);
        return std::any_of(painted.begin(), painted.end(), [&](const PaintedText& p) { return p.text == text; });
    }
    QVariant storedWeight(int sn, const char* column = "EstWeight") {
        return scalar(QStringLiteral("SELECT %1 FROM tblEstWeight WHERE EstSN = ?").arg(QString::fromLatin1(column)),
                      {sn});
    }
};

TEST_P(AreaWeightTest, ListsTheOutletsByAreaWithTheAreasFolded) {
    twoAreas();
    addOutlet(7, "O-7", 5);
    exec("UPDATE tblEst SET EstSICcode = NULL WHERE EstSN = 7");  // no area at all
    addEstWeight(7, kJun2002, 2.0);
    AreaWeightWindow* w = open();
    ASSERT_NE(w, nullptr);
    FlexGrid& g = grid(w);
    EXPECT_EQ(w->windowTitle(), "Update Outlet Weight Using Regional Census Data");
    auto* date = child<QComboBox>(w, "cmbDate");
    EXPECT_EQ(date->count(), 2);
    EXPECT_EQ(date->currentText(), DateTexts::shortDate(kJun2002));
    ASSERT_EQ(g.rows(), 8);
    // The outlet without an area first, in no area, share 0.
    EXPECT_EQ(g.text(1, AreaWeightCol::EstID), "O-7");
    EXPECT_EQ(g.text(1, AreaWeightCol::Area), "");
    EXPECT_EQ(g.value(1, AreaWeightCol::Share).toDouble(), 0.0);
    EXPECT_EQ(g.rowOutlineLevel(1), 1);
    EXPECT_EQ(g.text(2, AreaWeightCol::Area), "N");
    EXPECT_EQ(g.text(2, AreaWeightCol::Desc), "Area N");
    EXPECT_DOUBLE_EQ(g.value(2, AreaWeightCol::AreaWeight).toDouble(), 100.0);
    EXPECT_EQ(g.text(2, AreaWeightCol::Share), "10%");
    EXPECT_DOUBLE_EQ(g.value(5, AreaWeightCol::Share).toDouble(), 0.4);
    EXPECT_EQ(g.text(6, AreaWeightCol::Area), "S");
    EXPECT_DOUBLE_EQ(g.value(6, AreaWeightCol::AreaWeight).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(g.value(7, AreaWeightCol::Share).toDouble(), 0.75);
    EXPECT_TRUE(g.isColumnHidden(AreaWeightCol::EstSN));
    // One row per area shows; the loose outlet too.
    const bool hidden[] = {false, false, true, true, true, false, true};
    for (int r = 1; r < g.rows(); ++r)
        EXPECT_EQ(g.isRowHidden(r), hidden[r - 1]) << r;
    // Rows alternate grey and white, "Allocate Wt" always white.
    EXPECT_EQ(g.cellBackColor(1, AreaWeightCol::EstID), QColor(240, 240, 240));
    EXPECT_EQ(g.cellBackColor(2, AreaWeightCol::EstID), QColor(255, 255, 255));
    EXPECT_EQ(g.cellBackColor(1, AreaWeightCol::Allocate), QColor(255, 255, 255));
    EXPECT_EQ(g.cellForeColor(0, AreaWeightCol::Allocate), QColor(255, 0, 0));
    EXPECT_EQ(g.cellForeColor(0, AreaWeightCol::Area), QColor(0, 0, 255));
}

// 1000 over four outlets: share 0.25 and weight 250 each, yellow with bold red text; the
// area's total stays. Letters empty the cell and change nothing.
TEST_P(AreaWeightTest, ANewAreaWeightIsSpreadEquallyOverItsOutlets) {
    twoAreas();
    AreaWeightWindow* w = open();
    FlexGrid& g = grid(w);
    typeInto(g, 1, AreaWeightCol::Allocate, "1000");
    for (int r = 1; r <= 4; ++r) {
        EXPECT_DOUBLE_EQ(g.value(r, AreaWeightCol::Share).toDouble(), 0.25) << r;
        EXPECT_EQ(g.text(r, AreaWeightCol::Share), "25%") << r;
        EXPECT_DOUBLE_EQ(g.value(r, AreaWeightCol::Weight).toDouble(), 250.0) << r;
        EXPECT_EQ(g.cellBackColor(r, AreaWeightCol::Weight), QColor(255, 255, 0));
        EXPECT_EQ(g.cellForeColor(r, AreaWeightCol::Weight), QColor(255, 0, 0));
        EXPECT_TRUE(g.cellFont(r, AreaWeightCol::Weight).bold());
    }
    EXPECT_DOUBLE_EQ(g.value(1, AreaWeightCol::AreaWeight).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(g.value(5, AreaWeightCol::Weight).toDouble(), 5.0);
    // The last area spreads down to the last row.
    typeInto(g, 5, AreaWeightCol::Allocate, "60");
    EXPECT_DOUBLE_EQ(g.value(5, AreaWeightCol::Weight).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(g.value(6, AreaWeightCol::Weight).toDouble(), 30.0);
    // Letters: the cell empties, nothing else changes.
    typeInto(g, 1, AreaWeightCol::Allocate, "abc");
    EXPECT_EQ(g.text(1, AreaWeightCol::Allocate), "");
    EXPECT_DOUBLE_EQ(g.value(2, AreaWeightCol::Weight).toDouble(), 250.0);
    // No other cell takes typing.
    g.setRowCollapsed(1, false);
    ClickCell(g, 2, AreaWeightCol::Allocate);
    EXPECT_EQ(g.cellEditor(), nullptr);
    ClickCell(g, 1, AreaWeightCol::Weight);
    EXPECT_EQ(g.cellEditor(), nullptr);
}

TEST_P(AreaWeightTest, NoOrCancelWritesNothing) {
    twoAreas();
    AreaWeightWindow* w = open();
    typeInto(grid(w), 1, AreaWeightCol::Allocate, "1000");
    for (const auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
        program.clear();
        program.answers = {answer};
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        ASSERT_EQ(program.boxes.size(), 1);
        EXPECT_EQ(program.boxes.first().defaultButton, QMessageBox::No);
        EXPECT_DOUBLE_EQ(storedWeight(1).toDouble(), 10.0);
        EXPECT_TRUE(w->isVisible());
    }
}

// Yes writes, at the date typed into the box, the weight the window shows of every
// listed outlet (each outlet's of 1/1/2000, N's spread), both weights, and a fresh window
// opens on what is stored; the rows of 1/1/2000 stay as they were, and an outlet without
// a weight stays without one.
TEST_P(AreaWeightTest, UpdateWritesWhatItShowsAtTheDateTypedAndReopens) {
    twoAreas();
    addOutlet(7, "O-7", 5, "S");
    addEstWeight(7, kJan2000, {});
    AreaWeightWindow* w = open();
    FlexGrid& g = grid(w);
    EXPECT_DOUBLE_EQ(g.value(5, AreaWeightCol::AreaWeight).toDouble(), 20.0);  // the empty weight counts 0
    typeInto(g, 1, AreaWeightCol::Allocate, "1000");
    child<QComboBox>(w, "cmbDate")->setEditText(DateTexts::shortDate(kJun2002));
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(program.texts(),
              (QStringList{"Are you sure you want to update weights?  The existing weights will be replaced by "
                           "revised weights! \nDo you want to save?",
                           "All the outlets weights have successfully updated!"}));
    const double expected[] = {250, 250, 250, 250, 5, 15};
    const double before[] = {10, 20, 30, 40, 5, 15};
    for (int sn = 1; sn <= 6; ++sn) {
        EXPECT_DOUBLE_EQ(storedWeightAt(sn, kJun2002), expected[sn - 1]) << sn;
        EXPECT_DOUBLE_EQ(
            scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = ? AND [Date] = ?", {sn, kJun2002}).toDouble(),
            expected[sn - 1])
            << sn;
        EXPECT_EQ(count("tblEstWeight", "EstSN = ? AND [Date] = ?", {sn, kJun2002}), 1) << sn;
        EXPECT_DOUBLE_EQ(storedWeightAt(sn, kJan2000), before[sn - 1]) << sn;
    }
    EXPECT_EQ(count("tblEstWeight", "EstSN = 7"), 1);
    EXPECT_TRUE(storedWeight(7).isNull());
    EXPECT_FALSE(w->isVisible());
    const QList<AreaWeightWindow*> windows = ChildWindow::openInstances<AreaWeightWindow>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows.last()->isVisible());
    EXPECT_DOUBLE_EQ(grid(windows.last()).value(1, AreaWeightCol::AreaWeight).toDouble(), 1000.0);
}

// One outlet's weight at a later date than the others': the box offers that date, and
// Update, an area's weight typed or not, gives every outlet a weight there (its earlier
// one where nothing was typed for its area); every row of the earlier date stays.
TEST_P(AreaWeightTest, UpdateAtTheLaterDateGivesEveryOutletAWeightThereAndKeepsTheEarlierRows) {
    const QDate jan2001(2001, 1, 1);
    const struct {
        const char* what;
        QString allocate;  // the area N's new weight; empty: nothing typed
        double expected[6];
    } cases[] = {
        // The stored weights; N's 1000 over its four outlets is 250 each.
        {"nothing typed", {}, {10, 20, 30, 40, 5, 15}},
        {"area N's weight typed", "1000", {250, 250, 250, 250, 5, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tblEstWeight");
        exec("DELETE FROM tblEst");
        twoAreas();
        exec("UPDATE tblEstWeight SET [Date] = ? WHERE EstSN = 6", {jan2001});
        const QStringList earlier = rowTexts("SELECT EstSN, EstWeight, EstAdjWeight FROM tblEstWeight "
                                             "WHERE [Date] = ? ORDER BY EstSN",
                                             {kJan2000});
        program.clear();
        AreaWeightWindow* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(child<QComboBox>(w, "cmbDate")->currentText(), DateTexts::shortDate(jan2001));
        if (!c.allocate.isEmpty())
            typeInto(grid(w), 1, AreaWeightCol::Allocate, c.allocate);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        EXPECT_EQ(program.texts().last(), "All the outlets weights have successfully updated!");
        EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {jan2001}), 6);
        EXPECT_EQ(rowTexts("SELECT EstSN, EstWeight, EstAdjWeight FROM tblEstWeight WHERE [Date] = ? ORDER BY EstSN",
                           {kJan2000}),
                  earlier);
        for (int sn = 1; sn <= 6; ++sn) {
            EXPECT_DOUBLE_EQ(storedWeightAt(sn, jan2001), c.expected[sn - 1]) << sn;
            EXPECT_DOUBLE_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = ? AND [Date] = ?",
                                    {sn, jan2001})
                                 .toDouble(),
                             c.expected[sn - 1])
                << sn;
        }
        for (AreaWeightWindow* open : ChildWindow::openInstances<AreaWeightWindow>())
            open->close();
    }
}

// Outlet 3 of area N has a row at 1/1/2000 (30) and a later one at 1/1/2001 (36): it is
// listed once, with its later weight, and N's total counts it once: 10 + 20 + 36 + 40 =
// 106. N's 1000 goes to its four outlets, 250 each. Update at 1/1/2001, twice, leaves
// each outlet one row at the date; every row of 1/1/2000 stays.
TEST_P(AreaWeightTest, UpdateOverTwoDatesLeavesOneRowPerOutletAtTheDate) {
    const QDate jan2001(2001, 1, 1);
    twoAreas();
    addEstWeight(3, jan2001, 36, 36);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        program.clear();
        AreaWeightWindow* w = open();
        ASSERT_NE(w, nullptr);
        FlexGrid& g = grid(w);
        ASSERT_EQ(g.rows(), 7);  // six outlets
        ASSERT_EQ(child<QComboBox>(w, "cmbDate")->currentText(), DateTexts::shortDate(jan2001));
        const double totalN = pass == 1 ? 106 : 1000;
        EXPECT_DOUBLE_EQ(g.value(1, AreaWeightCol::AreaWeight).toDouble(), totalN);
        EXPECT_EQ(g.text(1, AreaWeightCol::AreaWeight), QString::number(totalN));
        EXPECT_DOUBLE_EQ(g.value(5, AreaWeightCol::AreaWeight).toDouble(), 20);
        typeInto(g, 1, AreaWeightCol::Allocate, "1000");
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        EXPECT_EQ(program.texts().last(), "All the outlets weights have successfully updated!");
        const double expected[] = {250, 250, 250, 250, 5, 15};
        const double before[] = {10, 20, 30, 40, 5, 15};
        for (int sn = 1; sn <= 6; ++sn) {
            EXPECT_EQ(count("tblEstWeight", "EstSN = ? AND [Date] = ?", {sn, jan2001}), 1) << sn;
            EXPECT_DOUBLE_EQ(storedWeightAt(sn, jan2001), expected[sn - 1]) << sn;
            EXPECT_DOUBLE_EQ(storedWeightAt(sn, kJan2000), before[sn - 1]) << sn;
        }
        EXPECT_EQ(count("tblEstWeight"), 12);
        for (AreaWeightWindow* open : ChildWindow::openInstances<AreaWeightWindow>())
            open->close();
    }
}

// Outlet 3 of area N holds two or three identical rows at 1/1/2001 (36), as earlier
// versions wrote them, besides its row at 1/1/2000 (30). It is listed once and N's total
// counts it once: 10 + 20 + 36 + 40 = 106 (142 counting two rows). Update at 2001 leaves
// it one row there, with N's 1000 over four outlets (250) or its own 36 when nothing is
// typed, and gives the others their row there; every 2000 row stays. No and Cancel leave
// every row as it was.
TEST_P(AreaWeightTest, AnOutletsRowsHeldTwiceAtTheDateBecomeOneOnUpdate) {
    const QDate jan2001(2001, 1, 1);
    const struct {
        int copies;
        QString allocate;  // area N's new weight; empty: nothing typed
        QMessageBox::StandardButton answer;
        double outlet3;  // its weight at 2001 afterwards
        double totalN;   // N's total at 2001 afterwards, worked out by hand
    } cases[] = {
        {2, "1000", QMessageBox::Yes, 250, 1000},         {3, "1000", QMessageBox::Yes, 250, 1000},
        {3, {}, QMessageBox::Yes, 36, 10 + 20 + 36 + 40}, {2, "1000", QMessageBox::No, 36, 36 * 2},
        {3, "1000", QMessageBox::Cancel, 36, 36 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 rows, \"%2\", answer %3").arg(c.copies).arg(c.allocate).arg(c.answer).toStdString());
        exec("DELETE FROM tblEstWeight");
        exec("DELETE FROM tblEst");
        twoAreas();
        for (int i = 0; i < c.copies; ++i)
            addEstWeight(3, jan2001, 36, 36);
        program.clear();
        program.answers = {c.answer};
        AreaWeightWindow* w = open();
        ASSERT_NE(w, nullptr);
        FlexGrid& g = grid(w);
        ASSERT_EQ(g.rows(), 7);  // six outlets, outlet 3 once
        ASSERT_EQ(child<QComboBox>(w, "cmbDate")->currentText(), DateTexts::shortDate(jan2001));
        EXPECT_EQ(g.text(3, AreaWeightCol::EstID), "O-3");
        EXPECT_DOUBLE_EQ(g.value(3, AreaWeightCol::Weight).toDouble(), 36);
        EXPECT_EQ(g.text(1, AreaWeightCol::AreaWeight), "106");
        EXPECT_TRUE(paints(g, "106"));
        EXPECT_FALSE(paints(g, "142"));
        if (!c.allocate.isEmpty())
            typeInto(g, 1, AreaWeightCol::Allocate, c.allocate);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        const bool yes = c.answer == QMessageBox::Yes;
        EXPECT_EQ(count("tblEstWeight", "EstSN = 3 AND [Date] = ?", {jan2001}), yes ? 1 : c.copies);
        EXPECT_DOUBLE_EQ(storedWeightAt(3, jan2001), c.outlet3);
        EXPECT_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 3 AND [Date] = ?", {jan2001}).toDouble(),
                  c.outlet3);
        EXPECT_EQ(count("tblEstWeight", "EstSN = 3 AND [Date] = ?", {kJan2000}), 1);
        EXPECT_DOUBLE_EQ(storedWeightAt(3, kJan2000), 30);
        EXPECT_EQ(count("tblEstWeight"), yes ? 12 : 6 + c.copies);
        EXPECT_DOUBLE_EQ(scalar("SELECT SUM(w.EstWeight) FROM tblEstWeight AS w INNER JOIN tblEst AS e "
                                "ON e.EstSN = w.EstSN WHERE e.EstSICcode = 'N' AND w.[Date] = ?",
                                {jan2001})
                             .toDouble(),
                         c.totalN);
        if (yes) {
            // The window opened on what is stored counts outlet 3 once.
            const QList<AreaWeightWindow*> windows = ChildWindow::openInstances<AreaWeightWindow>();
            ASSERT_FALSE(windows.isEmpty());
            EXPECT_TRUE(windows.last()->isVisible());
            EXPECT_TRUE(paints(grid(windows.last()), QString::number(c.totalN)));
        } else {
            EXPECT_TRUE(w->isVisible());
        }
        for (AreaWeightWindow* open : ChildWindow::openInstances<AreaWeightWindow>())
            open->close();
    }
}

// A register of two dates, each outlet with a row at both (another weight at each), and
// outlet 3 holding its row at the chosen date twice. The earlier date picked with the
// keys or typed, or the later one as preselected: the grid shows each outlet's weight at
// that date, S's 9000 goes to its two outlets there, and Update changes S's rows at that
// date alone: every other row, of either date, stays as it was, outlet 3's twice held
// made one.
TEST_P(AreaWeightTest, AnAreaAllocatedAtEitherDateOfTwoChangesOnlyItsRowsAtThatDate) {
    const QDate jan2001(2001, 1, 1);
    const struct {
        const char* how;
        QDate date;
        std::function<void(QComboBox*)> choose;
    } cases[] = {
        {"the earlier date picked with the keys", kJan2000,
         [](QComboBox* box) {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Up);
         }},
        {"the earlier date typed", kJan2000,
         [](QComboBox* box) {
             box->setFocus();
             QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box->lineEdit(), QStringLiteral("1/1/2000"));
             QTest::keyClick(box->lineEdit(), Qt::Key_Return);
         }},
        {"the later date as preselected", jan2001, [](QComboBox*) {}},
    };
    const QString rowsOf = QStringLiteral(
        "SELECT EstSN, EstWeight, EstAdjWeight FROM tblEstWeight WHERE [Date] = ? ORDER BY EstSN, EstWeight");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        exec("DELETE FROM tblEstWeight");
        exec("DELETE FROM tblEst");
        twoAreas();  // their rows of 1/1/2000: 10, 20, 30, 40 in N; 5, 15 in S
        for (int sn = 1; sn <= 6; ++sn)
            addEstWeight(sn, jan2001, sn * 100.0, sn * 100.0);
        addEstWeight(3, c.date, storedWeightAt(3, c.date), storedWeightAt(3, c.date));
        const QDate other = c.date == kJan2000 ? jan2001 : kJan2000;
        const QStringList otherRows = rowTexts(rowsOf, {other});
        QStringList atDate = rowTexts(rowsOf, {c.date});
        program.clear();
        program.answers = {QMessageBox::Yes};
        AreaWeightWindow* w = open();
        ASSERT_NE(w, nullptr);
        auto* box = child<QComboBox>(w, "cmbDate");
        c.choose(box);
        QCoreApplication::processEvents();
        ASSERT_EQ(DateTexts::fromText(box->currentText()), c.date);
        FlexGrid& g = grid(w);
        ASSERT_EQ(g.rows(), 7);
        const double n = c.date == kJan2000 ? 10 + 20 + 30 + 40 : 100 + 200 + 300 + 400;
        EXPECT_DOUBLE_EQ(g.value(1, AreaWeightCol::AreaWeight).toDouble(), n);
        EXPECT_DOUBLE_EQ(g.value(2, AreaWeightCol::Weight).toDouble(), c.date == kJan2000 ? 20 : 200);
        typeInto(g, 5, AreaWeightCol::Allocate, "9000");
        EXPECT_DOUBLE_EQ(g.value(6, AreaWeightCol::Weight).toDouble(), 4500);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        EXPECT_EQ(program.texts().last(), "All the outlets weights have successfully updated!");
        EXPECT_EQ(rowTexts(rowsOf, {other}), otherRows);
        // At the date: S's two outlets 4500 each, outlet 3 once, every other row as before.
        atDate.removeOne(atDate.filter(QRegularExpression("^3\\|")).value(0));
        atDate.replace(atDate.indexOf(atDate.filter(QRegularExpression("^5\\|")).value(0)), "5|4500|4500");
        atDate.replace(atDate.indexOf(atDate.filter(QRegularExpression("^6\\|")).value(0)), "6|4500|4500");
        EXPECT_EQ(rowTexts(rowsOf, {c.date}), atDate);
        EXPECT_EQ(count("tblEstWeight", "EstSN = 3 AND [Date] = ?", {c.date}), 1);
        for (AreaWeightWindow* open : ChildWindow::openInstances<AreaWeightWindow>())
            open->close();
    }
}

// An allocation below 0 goes back to what its cell held, the user reads why, and no
// weight moves; Update then writes no weight below 0.
TEST_P(AreaWeightTest, AnAllocationBelowZeroGoesBackAndSaysWhy) {
    twoAreas();
    AreaWeightWindow* w = open();
    FlexGrid& g = grid(w);
    const struct {
        QString before;     // the allocation typed first; empty: none
        QString held;       // what the cell shows after the refusal
        double weights[4];  // N's outlets' after it
    } cases[] = {{{}, {}, {10, 20, 30, 40}}, {"1000", "1000", {250, 250, 250, 250}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        if (!c.before.isEmpty())
            typeInto(g, 1, AreaWeightCol::Allocate, c.before);
        program.clear();
        typeInto(g, 1, AreaWeightCol::Allocate, "-5000");
        EXPECT_EQ(program.texts(), QStringList{"The \"Allocate Wt\" of area N is -5000, and a weight or a share is "
                                               "never below 0. The cell goes back to what it held."});
        EXPECT_EQ(g.text(1, AreaWeightCol::Allocate), c.held);
        for (int r = 1; r <= 4; ++r)
            EXPECT_DOUBLE_EQ(g.value(r, AreaWeightCol::Weight).toDouble(), c.weights[r - 1]) << r;
    }
    program.clear();
    program.answers = {QMessageBox::Yes};
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(count("tblEstWeight", "EstWeight < 0 OR EstAdjWeight < 0"), 0);
    EXPECT_DOUBLE_EQ(storedWeightAt(1, kJan2000), 250);
}

TEST_P(AreaWeightTest, AWeightDateThatIsNoDateIsRefused) {
    twoAreas();
    AreaWeightWindow* w = open();
    child<QComboBox>(w, "cmbDate")->setEditText("soon");
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(program.texts(), QStringList{"The weight date \"soon\" is not a date. Nothing has been updated."});
    EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {kJan2000}), 6);
}

// A failing third row of ten: the outlet is named, no weight is changed (the first two
// rows are undone with it), the window stays.
TEST_P(AreaWeightTest, AFailingRowStopsTheUpdateNamesTheOutletAndChangesNothing) {
    for (int sn = 1; sn <= 10; ++sn) {
        addOutlet(sn, QStringLiteral("O-%1").arg(sn, 2, 10, QLatin1Char('0')), 5, "N");
        addEstWeight(sn, kJan2000, 1.0, 1.0);
    }
    if (isPg()) {
        exec("CREATE FUNCTION fail_third() RETURNS trigger AS $$ BEGIN "
             "IF OLD.EstSN = 3 THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ "
             "LANGUAGE plpgsql");
        exec("CREATE TRIGGER fail_third BEFORE UPDATE ON tblEstWeight FOR EACH ROW EXECUTE FUNCTION fail_third()");
    } else {
        exec("CREATE TRIGGER fail_third BEFORE UPDATE ON tblEstWeight WHEN OLD.EstSN = 3 "
             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
    AreaWeightWindow* w = open();
    typeInto(grid(w), 1, AreaWeightCol::Allocate, "50");
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(program.texts().last(), "Error: Outlet O-03 weight is not updated! ");
    EXPECT_DOUBLE_EQ(storedWeight(1).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(storedWeight(2).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(storedWeight(3).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(storedWeight(4).toDouble(), 1.0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ChildWindow::openInstances<AreaWeightWindow>().size(), 1);
}

TEST_P(AreaWeightTest, WithoutAnyOutletWeightItSaysSoAndOpensNothing) {
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(program.texts(), QStringList{"No weight has been found in the database. "});
}

VAD_BOTH_KINDS(AreaWeightTest);

}  // namespace
