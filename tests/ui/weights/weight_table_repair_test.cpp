/*
 * Drives the dialog that deletes product weights by date, using simulated mouse clicks, and checks
 * both the message boxes it raises and the rows left in the tables. Each test starts from a
 * freshly filled dialog over three dates, ticks rows in its grid, queues the answers to the coming
 * questions and then presses a button. Answers have to be queued before the press, because the
 * click runs the whole deletion, questions included, before it returns.
 */
#include "platform/ui/flex_grid.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/weight_table_repair_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QDate Jan2000(2000, 1, 1), Jun2002(2002, 6, 1), Jan2003(2003, 1, 1);

// The starting data is two outlets with one product weight each on three dates, so tblProdWeight
// holds 6 rows, 2 per date, and the counts in the tests rest on that.
class WeightTableRepairTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int sn : {1, 2})
            addOutlet(sn, QStringLiteral("O-%1").arg(sn), 5);
        for (const QDate& d : {Jan2000, Jun2002, Jan2003})
            for (int sn : {1, 2})
                addProdWeight(sn, "P_01", d, 1.0, 1.0);
        addEstWeight(1, Jan2000, 10.0, 10.0);
        window = std::make_unique<WeightTableRepairDialog>(ctx);
        // A fatal failure here keeps the test body from running, so no test meets a null grid.
        ASSERT_TRUE(window->fillWithProductWeightDates());
        window->show();
        grid = child<FlexGrid>(window.get(), "fg");
    }
    void TearDown() override {
        // The dialog was built on ctx, so it is destroyed before the base fixture is torn down.
        window.reset();
        WeightsScreen::TearDown();
    }
    // A click of the user on a cell.
    void click(int row, int col) {
        const QRect cell = grid->cellRect(row, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A cell without a box also reads as Unchecked, since an invalid QVariant converts to 0. Tests
    // that mean "no box" therefore check isValid() on the data instead.
    Qt::CheckState tick(int row) {
        return grid->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
    }
    void pressDelete() { QTest::mouseClick(child<QPushButton>(window.get(), "cmdDelete"), Qt::LeftButton); }
    // Picks out the Yes/No/Cancel boxes and returns their default buttons in order, so the size of
    // the list is the number of questions asked.
    QList<QMessageBox::StandardButton> questions() {
        QList<QMessageBox::StandardButton> defaults;
        for (const UserPrompts::Box& box : program.boxes)
            if (box.buttons == (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel))
                defaults << box.defaultButton;
        return defaults;
    }

    std::unique_ptr<WeightTableRepairDialog> window;
    FlexGrid* grid = nullptr;
};

TEST_P(WeightTableRepairTest, OneRowPerProductWeightDateEachWithATick) {
    EXPECT_EQ(window->objectName(), "frmFixWeights");
    EXPECT_EQ(window->windowTitle(), "Repair Weight Table");
    // The heading is row 0, and the two outlets share each date: 6 records give 3 date rows, 4
    // rows in all.
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->text(1, 0), "1/1/2000");
    EXPECT_EQ(grid->text(2, 0), "6/1/2002");
    EXPECT_EQ(grid->text(3, 0), "1/1/2003");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(tick(r), Qt::Unchecked);
    EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(child<QLabel>(window.get(), "lblMessage")->text().isEmpty());
}

TEST_P(WeightTableRepairTest, AClickTicksAndASecondUnticks) {
    click(2, 0);
    EXPECT_EQ(tick(2), Qt::Checked);
    click(2, 0);
    EXPECT_EQ(tick(2), Qt::Unchecked);
    click(0, 0);  // the heading
    EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    // A cell without a box gets an unticked one first.
    grid->setRows(5);
    grid->setValue(4, 0, QStringLiteral("2/1/2003"));
    click(4, 0);
    EXPECT_EQ(tick(4), Qt::Unchecked);
    click(4, 0);
    EXPECT_EQ(tick(4), Qt::Checked);
}

TEST_P(WeightTableRepairTest, TwoDatesTickedAndYes) {
    click(1, 0);
    click(2, 0);
    program.answers = {QMessageBox::Yes};
    pressDelete();
    ASSERT_EQ(program.boxes.size(), 1);
    // Each date stands on its own line, and a comma follows the first but not the last.
    EXPECT_EQ(program.boxes[0].text, QStringLiteral("\n1/1/2000, \t\t\n\n6/1/2002\t\t\n will be deleted from the "
                                                    "database, are you sure you want to continue?"));
    EXPECT_EQ(questions(), QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(prodWeightRows(Jan2000), 0);
    EXPECT_EQ(prodWeightRows(Jun2002), 0);
    EXPECT_EQ(prodWeightRows(Jan2003), 2);
    // The tblEstWeight row is dated 1/1/2000, one of the deleted dates, and still stays.
    EXPECT_EQ(count("tblEstWeight"), 1);
    EXPECT_FALSE(window->isVisible());
}

// Every date ticked: the second question comes whatever the first answer was.
TEST_P(WeightTableRepairTest, EveryDateTickedAsksTwice) {
    // One Yes to either question is enough to delete: No then Yes empties the table, while Cancel
    // then No keeps all 3 rows.
    const std::pair<QMessageBox::StandardButton, QMessageBox::StandardButton> cases[] = {
        {QMessageBox::No, QMessageBox::Yes},
        {QMessageBox::Yes, QMessageBox::Yes},
        {QMessageBox::Cancel, QMessageBox::No},
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(int(first));
        // SetUp or the pass before leaves its own rows, so the table is refilled to exactly 3.
        exec("DELETE FROM tblProdWeight");
        for (const QDate& d : {Jan2000, Jun2002, Jan2003})
            addProdWeight(1, "P_01", d, 1.0, 1.0);
        window = std::make_unique<WeightTableRepairDialog>(ctx);
        window->fillWithProductWeightDates();
        window->show();
        // The former grid went with the replaced dialog, so the pointer must be fetched again.
        grid = child<FlexGrid>(window.get(), "fg");
        for (int r = 1; r <= 3; ++r)
            click(r, 0);
        program.clear();
        program.answers = {first, second};
        pressDelete();
        ASSERT_EQ(questions().size(), 2);
        EXPECT_EQ(program.boxes[1].text, "Are you sure you want to delete all the product weights?");
        const bool deleted = first == QMessageBox::Yes || second == QMessageBox::Yes;
        EXPECT_EQ(count("tblProdWeight"), deleted ? 0 : 3);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_P(WeightTableRepairTest, NothingTickedSaysSo) {
    pressDelete();
    EXPECT_EQ(program.texts(), QStringList{"Please select weight date that need to be deleted"});
    EXPECT_EQ(count("tblProdWeight"), 6);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(WeightTableRepairTest, ADeletionThatFailsIsNamedAndTheWindowCloses) {
    failOn("tblProdWeight", "DELETE");
    click(2, 0);
    click(3, 0);
    program.answers = {QMessageBox::Yes};
    // The question comes first, so the failure is the last text. It names 6/1/2002, the earlier of
    // the two ticked dates, and no message follows for 1/1/2003.
    pressDelete();
    // The window's own text, then the cause.
    EXPECT_EQ(program.texts().last(), "Can't delete 6/1/2002.\ninjected failure");
    EXPECT_EQ(count("tblProdWeight"), 6);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(WeightTableRepairTest, CancelDeletesNothing) {
    click(1, 0);
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(count("tblProdWeight"), 6);
    EXPECT_FALSE(window->isVisible());
}

VAD_BOTH_KINDS(WeightTableRepairTest);

}  // namespace
