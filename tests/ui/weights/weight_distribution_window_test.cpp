// The review of an area's item weight distribution, driven as the user does: the tree of
// items, products and varieties, typing into it, and Save on either database kind.
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/weight_distribution_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QDate kWeightDate(2000, 1, 1);

class WeightDistributionTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        settings.preset("DefaultWeightDate", "1/1/2000");
        Commands::provide(CommandId::ItemWeightTemplate, [this] { ++templates; });
    }

    void addArea(const QString& code) {
        exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)", {code, QStringLiteral("Area ") + code});
    }
    void addItem(const QString& code, const QString& area, double weight) {
        exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
             "VALUES (?, ?, 4, ?, ?, ?)",
             {code, QStringLiteral("Item ") + code, area, weight, ++itemSeq});
    }
    void addWeighted(int sn, const QString& code, bool isProd, const QVariant& weight, const QVariant& share) {
        addProd(sn, code, isProd);
        addProdWeight(sn, code, kWeightDate, weight, share);
    }

    // Area A: item 011 over outlet 1's product 0111_01 (two varieties) and 0112_01 (one),
    // item 012 over outlet 2's 0121_01 (one variety); outlet 2 is not active. The item
    // weights given are stored for area A in their order.
    void areaA(std::initializer_list<std::pair<const char*, double>> itemWeights) {
        addArea("A");
        addOutlet(1, "O-1", 5, "A");
        addOutlet(2, "O-2", 2, "A");
        addWeighted(1, "0111_01", true, 1.0, 0.5);
        addWeighted(1, "0111_01a", false, 0.5, 0.5);
        addWeighted(1, "0111_01b", false, 0.5, 0.5);
        addWeighted(1, "0112_01", true, 1.0, 0.5);
        addWeighted(1, "0112_01a", false, 1.0, {});
        addWeighted(2, "0121_01", true, 3.0, 1.0);
        addWeighted(2, "0121_01a", false, 3.0, 1.0);
        for (const auto& [code, weight] : itemWeights)
            addItem(QString::fromLatin1(code), QStringLiteral("A"), weight);
    }

    WeightDistributionWindow* open() { return sized(WeightDistributionWindow::open(ctx, frame)); }

    static QList<double> weights(const FlexGrid& g) {
        QList<double> values;
        for (int r = 1; r < g.rows(); ++r)
            values << g.value(r, WeightDistributionCol::Weight).toDouble();
        return values;
    }
    QVariant stored(int sn, const QString& code, const char* column = "Weight") {
        return scalar(QStringLiteral("SELECT %1 FROM tblProdWeight WHERE EstSN = ? AND [Code] = ? AND [Date] = ?")
                          .arg(QString::fromLatin1(column)),
                      {sn, code, kWeightDate});
    }

    int templates = 0;
    int itemSeq = 0;
};

TEST_P(WeightDistributionTest, ListsEachItemWithTheProductsAndVarietiesBelowIt) {
    areaA({{"011", 6.0}, {"012", 3.0}});
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    EXPECT_EQ(w->windowTitle(), "Item Weights Distribution by Area");
    EXPECT_EQ(child<QComboBox>(w, "cmbArea")->currentText(), "A");
    EXPECT_EQ(child<QLabel>(w, "lblArea")->text(), "Area A");
    const QStringList codes = {"011",      "0111_01", "0111_01a", "0111_01b", "0112_01",
                               "0112_01a", "012",     "0121_01",  "0121_01a"};
    ASSERT_EQ(g.rows(), codes.size() + 1);
    const int levels[] = {0, 1, 2, 2, 1, 2, 0, 1, 2};
    for (int r = 1; r < g.rows(); ++r) {
        EXPECT_EQ(g.text(r, WeightDistributionCol::Code), codes.at(r - 1));
        EXPECT_EQ(g.rowOutlineLevel(r), levels[r - 1]) << r;
    }
    EXPECT_EQ(g.text(1, WeightDistributionCol::Outlet), "");
    EXPECT_EQ(g.text(2, WeightDistributionCol::Outlet), "Outlet O-1");
    EXPECT_EQ(g.text(8, WeightDistributionCol::Outlet), "Outlet O-2");  // not active, listed all the same
    EXPECT_EQ(g.text(1, WeightDistributionCol::IsProd), "");
    EXPECT_EQ(g.text(2, WeightDistributionCol::IsProd), "True");
    EXPECT_EQ(g.text(3, WeightDistributionCol::IsProd), "False");
    EXPECT_TRUE(g.isColumnHidden(WeightDistributionCol::IsProd));
    EXPECT_EQ(g.text(1, WeightDistributionCol::Weight), "6");
    EXPECT_EQ(g.text(6, WeightDistributionCol::Share), "");  // a share never stored
    // Items bold red, products blue on light grey, varieties as the grid is.
    EXPECT_TRUE(g.cellFont(1, WeightDistributionCol::Code).bold());
    EXPECT_EQ(g.cellForeColor(1, WeightDistributionCol::Code), QColor(255, 0, 0));
    EXPECT_EQ(g.cellForeColor(2, WeightDistributionCol::Code), QColor(0, 0, 255));
    EXPECT_EQ(g.cellBackColor(2, WeightDistributionCol::Code), QColor(240, 240, 240));
    EXPECT_FALSE(g.cellForeColor(3, WeightDistributionCol::Code).isValid());
    EXPECT_EQ(screens.progressLessWaits().value(0), "open Distributing Item Weight to the Price Quotations");
}

// 6 over one product of two varieties and one of one: 2, 2, 2 and products 4 and 2;
// nothing below the next item moves. Cleared, everything below the item is 0.
TEST_P(WeightDistributionTest, AnItemWeightIsSpreadOverItsVarietiesAndSummedIntoItsProducts) {
    areaA({{"011", 1.0}, {"012", 3.0}});
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    typeInto(g, 1, WeightDistributionCol::Weight, "6");
    EXPECT_EQ(weights(g), (QList<double>{6, 4, 2, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(g.cellBackColor(1, WeightDistributionCol::Weight), QColor(255, 255, 0));
    EXPECT_EQ(g.cellForeColor(1, WeightDistributionCol::Weight), QColor(255, 0, 0));
    typeInto(g, 1, WeightDistributionCol::Weight, "");
    EXPECT_EQ(g.text(1, WeightDistributionCol::Weight), "");
    EXPECT_EQ(weights(g), (QList<double>{0, 0, 0, 0, 0, 0, 3, 3, 3}));
    // A number typed into an item's share cell is spread as a weight would be.
    typeInto(g, 7, WeightDistributionCol::Share, "9");
    EXPECT_EQ(weights(g).mid(6), (QList<double>{3, 9, 9}));
    EXPECT_EQ(g.value(7, WeightDistributionCol::Share).toDouble(), 9.0);
}

// A weight or share typed below 0, of an item or below one, goes back to what its cell
// held, the user reads why, naming the cell, and nothing moves; Save stores none of them.
TEST_P(WeightDistributionTest, AValueBelowZeroGoesBackToWhatItsCellHeldAndIsNeverStored) {
    areaA({{"011", 6.0}, {"012", 3.0}});
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    typeInto(g, 3, WeightDistributionCol::Share, "0.7");
    const QList<double> before = weights(g);
    const struct {
        int row, col;
        QString held;
        QString what;
    } cases[] = {
        {1, WeightDistributionCol::Weight, "6", "The weight of item 011 in area A"},
        {7, WeightDistributionCol::Share, "", "The share of item 012 in area A"},
        {3, WeightDistributionCol::Share, "0.7", "The share of 0111_01a of outlet Outlet O-1"},
        {6, WeightDistributionCol::Share, "", "The share of 0112_01a of outlet Outlet O-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        program.clear();
        typeInto(g, c.row, c.col, "-3");
        EXPECT_EQ(program.texts(), QStringList{c.what + " is -3, and a weight or a share is never below 0. The cell "
                                                        "goes back to what it held."});
        EXPECT_EQ(g.text(c.row, c.col), c.held);
        EXPECT_EQ(weights(g), before);
    }
    program.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(count("tblProdWeight", "Weight < 0 OR Share < 0"), 0);
    EXPECT_EQ(count("tblItemWeight", "Weight < 0"), 0);
    EXPECT_DOUBLE_EQ(stored(1, "0111_01a", "Share").toDouble(), 0.7);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '011'").toDouble(), 6);
}

// A share (or a weight reached by the keyboard) on a product or variety row changes
// that cell alone: no weight below it turns 0.
TEST_P(WeightDistributionTest, AnEditBelowAnItemChangesThatCellAlone) {
    areaA({{"011", 6.0}, {"012", 3.0}});
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    const QList<double> before = weights(g);
    typeInto(g, 3, WeightDistributionCol::Share, "0.7");
    EXPECT_EQ(g.value(3, WeightDistributionCol::Share).toDouble(), 0.7);
    EXPECT_EQ(weights(g), before);
    // The share editor leaves the grid editable; the keyboard reaches a variety weight.
    ClickCell(g, 4, WeightDistributionCol::Share);
    g.finishEdit();
    g.setCurrentCell(4, WeightDistributionCol::Weight);
    QTest::keyClicks(&g, "5");
    ASSERT_NE(g.cellEditor(), nullptr);
    QTest::keyClick(g.cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
    QList<double> expected = before;
    expected[3] = 5;
    EXPECT_EQ(weights(g), expected);
}

TEST_P(WeightDistributionTest, AProductWeightIsReadOnlyAfterAClickOnItAndLettersAreRefused) {
    areaA({{"011", 6.0}});
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    ClickCell(g, 3, WeightDistributionCol::Share);  // editable now
    ASSERT_NE(g.cellEditor(), nullptr);
    ClickCell(g, 2, WeightDistributionCol::Weight);
    EXPECT_EQ(g.cellEditor(), nullptr);
    QTest::keyClicks(&g, "7");
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_EQ(g.value(2, WeightDistributionCol::Weight).toDouble(), 1.0);
    // Letters typed into an item weight are refused: the editor stays, the cell as it was.
    ClickCell(g, 1, WeightDistributionCol::Weight);
    QLineEdit* editor = g.cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "six");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
    EXPECT_EQ(g.cellEditor(), editor);
    EXPECT_EQ(g.value(1, WeightDistributionCol::Weight).toDouble(), 6.0);
    EXPECT_EQ(weights(g), (QList<double>{6, 1, 0.5, 0.5, 1, 1}));
}

// Save writes every row at the weight date (outlets of other statuses too) and the
// item weights by area; an empty cell keeps what is stored; other dates stay.
TEST_P(WeightDistributionTest, SaveWritesEveryRowAtTheWeightDate) {
    areaA({{"011", 1.0}, {"012", 3.0}});
    addItem("011", "B", 7.0);
    addProdWeight(1, "0111_01a", QDate(2002, 6, 1), 8.0, 0.25);
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    typeInto(g, 1, WeightDistributionCol::Weight, "6");
    typeInto(g, 3, WeightDistributionCol::Share, "0.7");
    typeInto(g, 7, WeightDistributionCol::Weight, "9");
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(child<QGroupBox>(w, "Frame2")->title(), "Product and variety weights have successfully been updated");
    EXPECT_TRUE(program.texts().isEmpty());
    const std::tuple<int, const char*, double, QVariant> rows[] = {{1, "0111_01", 4.0, 0.5},  {1, "0111_01a", 2.0, 0.7},
                                                                   {1, "0111_01b", 2.0, 0.5}, {1, "0112_01", 2.0, 0.5},
                                                                   {1, "0112_01a", 2.0, {}},  {2, "0121_01", 9.0, 1.0},
                                                                   {2, "0121_01a", 9.0, 1.0}};
    for (const auto& [sn, code, weight, share] : rows) {
        EXPECT_DOUBLE_EQ(stored(sn, code).toDouble(), weight) << code;
        if (share.isValid())
            EXPECT_DOUBLE_EQ(stored(sn, code, "Share").toDouble(), share.toDouble()) << code;
        else
            EXPECT_TRUE(stored(sn, code, "Share").isNull()) << code;
    }
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '011' AND Area = 'A'").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '012' AND Area = 'A'").toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '011' AND Area = 'B'").toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight WHERE [Code] = '0111_01a' AND [Date] = ?",
                            {QDate(2002, 6, 1)})
                         .toDouble(),
                     8.0);
    EXPECT_EQ(count("tblProdWeight"), 8);
    EXPECT_TRUE(screens.progressLog.contains("open Saving Item Weights into Database, Please wait..."));
}

// Items 011 and 0111 overlap: the rows of 0111 are listed under both items, which come in
// the order they were saved. 30 typed into item 011 gives its three varieties 10 each and
// its products 20 (0111_01) and 10 (0112_01); Save writes the rows its user changed, so
// the same records listed unchanged under the other item do not put back what was stored,
// whichever comes first.
TEST_P(WeightDistributionTest, OverlappingItemsComeInTheOrderSavedAndTheUsersChangeIsStored) {
    struct Case {
        const char* name;
        std::pair<const char*, double> first, second;  // saved in this order
        QStringList codes;
        int item011;                   // the grid row of item 011
        QList<double> weights;         // after typing 30 there
        double p0111, v0111a, v0112a;  // stored after Save
    };
    const Case cases[] = {
        {"longer first",
         {"0111", 4.0},
         {"011", 6.0},
         {"0111", "0111_01", "0111_01a", "0111_01b", "011", "0111_01", "0111_01a", "0111_01b", "0112_01", "0112_01a"},
         5,
         {4, 1, 0.5, 0.5, 30, 20, 10, 10, 10, 10},
         20,
         10,
         10},
        // The rows under 0111 come last and show what was stored: 1, 0.5 and 0.5.
        {"shorter first",
         {"011", 6.0},
         {"0111", 4.0},
         {"011", "0111_01", "0111_01a", "0111_01b", "0112_01", "0112_01a", "0111", "0111_01", "0111_01a", "0111_01b"},
         1,
         {30, 20, 10, 10, 10, 10, 4, 1, 0.5, 0.5},
         20,
         10,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"tblItemWeight", "tblProdWeight", "tblProd", "tblEst", "tblArea"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        areaA({c.first, c.second});
        WeightDistributionWindow* w = open();
        FlexGrid& g = grid(w);
        ASSERT_EQ(g.rows(), c.codes.size() + 1);
        for (int r = 1; r < g.rows(); ++r)
            EXPECT_EQ(g.text(r, WeightDistributionCol::Code), c.codes.at(r - 1));
        typeInto(g, c.item011, WeightDistributionCol::Weight, "30");
        EXPECT_EQ(weights(g), c.weights);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(stored(1, "0111_01").toDouble(), c.p0111);
        EXPECT_DOUBLE_EQ(stored(1, "0111_01a").toDouble(), c.v0111a);
        EXPECT_DOUBLE_EQ(stored(1, "0111_01b").toDouble(), c.v0111a);
        EXPECT_DOUBLE_EQ(stored(1, "0112_01").toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(stored(1, "0112_01a").toDouble(), c.v0112a);
        delete w;
    }
}

TEST_P(WeightDistributionTest, AnAreaWithoutItemWeightsLeavesTheGridWhileTheLabelMoves) {
    areaA({{"011", 6.0}});
    addArea("B");
    WeightDistributionWindow* w = open();
    FlexGrid& g = grid(w);
    const int rows = g.rows();
    auto* area = child<QComboBox>(w, "cmbArea");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_EQ(area->currentText(), "B");
    EXPECT_EQ(child<QLabel>(w, "lblArea")->text(), "Area B");
    EXPECT_EQ(g.rows(), rows);
    EXPECT_EQ(g.text(1, WeightDistributionCol::Code), "011");
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(templates, 0);
}

// The first area without item weights asks to configure them: Yes opens the template,
// No only closes.
TEST_P(WeightDistributionTest, TheFirstAreaWithoutItemWeightsOffersTheTemplate) {
    addArea("B");
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        program.clear();
        program.answers = {answer};
        WeightDistributionWindow* w = open();
        EXPECT_EQ(program.texts(), QStringList{"Expenditure weight at item level is not ready. \n"
                                               "Do you want to configure item weights? "});
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(templates, answer == QMessageBox::Yes ? 1 : 0);
        delete w;
    }
}

TEST_P(WeightDistributionTest, WithoutAnyAreaItSaysSoAndCloses) {
    WeightDistributionWindow* w = open();
    EXPECT_EQ(program.texts(), QStringList{"No item weight information is available in the database!"});
    EXPECT_FALSE(w->isVisible());
}

// Closing the progress window during the first load closes the review.
TEST_P(WeightDistributionTest, CancellingTheFirstLoadClosesTheWindow) {
    areaA({{"011", 6.0}, {"012", 3.0}});
    screens.cancelAtWorkYield = 1;
    WeightDistributionWindow* w = open();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(screens.cancelRequested());
    EXPECT_TRUE(program.texts().isEmpty());
}

VAD_BOTH_KINDS(WeightDistributionTest);

}  // namespace
