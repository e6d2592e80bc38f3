// The weights commands of the Utilities menu through the program's command table, on
// the example register.
#include "app/app_host.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "platform/sheet/sheet_book.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/area_weight_window.h"
#include "ui/weights/weight_distribution_window.h"
#include "ui/weights/weight_template_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

class WeightCommandsTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loadExample();
        settings.preset("DefaultWeightDate", "1/1/2000");
        CommandTable::provideWindows(ctx, frame);
    }
};

TEST_P(WeightCommandsTest, DistributeThenImputeFromTheMenu) {
    exec("UPDATE tblProdWeight SET Weight = NULL, Share = NULL");
    Commands::run(CommandId::RedistributeItemWeights);
    EXPECT_EQ(screens.messages.last(), "Item Weights by Area have been successfully redistributed!");
    EXPECT_GT(count("tblProdWeight", "Weight > 0"), 0);
    // Outlet weights are the sums of their products.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEstWeight ew WHERE ABS(ew.EstWeight - (SELECT SUM(w.Weight) "
                     "FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN AND p.[Code] = w.[Code] "
                     "WHERE w.EstSN = ew.EstSN AND p.IsProd = TRUE)) > 1e-9")
                  .toInt(),
              0);
    screens.messages.clear();
    Commands::run(CommandId::GlobalImputeWeights);
    EXPECT_EQ(screens.messages, QStringList{"Global calculation is successful! "});
    EXPECT_TRUE(program.texts().isEmpty());
}

// A write of the outlet imputation that fails is reported and ends the command: it does
// not claim success, and no product weight is derived from the old outlet weights.
TEST_P(WeightCommandsTest, AFailedOutletImputationIsReportedAndNotCalledASuccess) {
    const QStringList before = rowTexts("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY 1, 2");
    failOn("tblEstWeight", "UPDATE");
    Commands::run(CommandId::GlobalImputeWeights);
    // The run's own text, then the cause.
    EXPECT_EQ(screens.messages, QStringList{"Saving Adjusted Weights error.\ninjected failure"});
    EXPECT_EQ(rowTexts("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY 1, 2"), before);
}

// A new user's road: the upload template for the example areas, weights typed, the
// sheet saved to the database and distributed.
TEST_P(WeightCommandsTest, TemplateTypedSavedAndDistributed) {
    if (IsSkipped() || HasFatalFailure())
        return;
    Commands::run(CommandId::ItemWeightTemplate);
    auto* w = ChildWindow::openInstance<WeightTemplateWindow>();
    ASSERT_NE(w, nullptr);
    auto* level = child<QComboBox>(w, "cmbDigit");
    level->setCurrentIndex(5);
    emit level->activated(5);
    // Rice alone, in the three example areas (without "Total").
    auto* items = child<FlexGrid>(w, "vsfg");
    for (int r = 1; r < items->rows(); ++r)
        items->setCellChecked(r, 0, items->text(r, 0) == "11.01.11.1" ? 1 : 2);
    auto* areas = child<FlexGrid>(w, "VSArea");
    areas->setCellChecked(areas->rows() - 1, 0, 2);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* worksheet = ChildWindow::openInstance<WorksheetWindow>();
    ASSERT_NE(worksheet, nullptr);
    SheetBook& book = worksheet->book();
    ASSERT_EQ(book.text(2, 1), "11.01.11.1");
    ASSERT_EQ(book.text(1, 4), "AR01");
    ASSERT_EQ(book.lastCol(), 6);
    book.setEntry(2, 4, "60");
    book.setEntry(2, 5, "30");
    book.setEntry(2, 6, "15");

    program.answers = {QMessageBox::Yes};
    worksheet->menuItem(QStringLiteral("mnuFileSaveDB"))->trigger();
    EXPECT_EQ(program.texts().value(0), "Item Weight Data has been successfully saved to the database. \n"
                                        "Do you want to distribute the item weights?\n");
    EXPECT_EQ(count("tblItemWeight"), 3);
    EXPECT_EQ(screens.messages.value(0), "Item Weights by Area have been successfully redistributed!");
    // Each area's weight is spread over the rice varieties of its compiled outlets: the
    // varieties of an area add up to the weight typed for it.
    const QList<std::pair<QString, double>> typed = {{"AR01", 60}, {"AR02", 30}, {"AR03", 15}};
    int areasWithRice = 0;
    for (const auto& [area, weight] : typed) {
        const QueryResult sum =
            query("SELECT COUNT(*), SUM(w.Weight) FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN AND "
                  "p.[Code] = w.[Code] JOIN tblEst e ON e.EstSN = p.EstSN WHERE p.IsProd = FALSE AND e.EstSICcode = ? "
                  "AND e.EstStatus = 5 AND p.[Code] LIKE '11.01.11.1%' AND w.[Date] = ?",
                  {area, QDate(2000, 1, 1)});
        if (sum.cell(0, 0).toInt() == 0)
            continue;
        ++areasWithRice;
        EXPECT_NEAR(sum.cell(0, 1).toDouble(), weight, 1e-9) << area.toStdString();
    }
    EXPECT_GT(areasWithRice, 0);
    book.setChanged(false);
}

// On the example register: the review of the first area, one item weight corrected and
// saved; then the area's outlets given a new total from "Re-distribute Area Weight".
TEST_P(WeightCommandsTest, ReviewAnItemWeightThenSetAnAreasOutletWeights) {
    Commands::run(CommandId::WeightDistribution);
    auto* review = ChildWindow::openInstance<WeightDistributionWindow>();
    ASSERT_NE(review, nullptr);
    review->resize(900, 600);
    auto& grid = *child<FlexGrid>(review, "fg");
    ASSERT_GT(grid.rows(), 2);
    const QString item = grid.text(1, 1);
    // The varieties of the area's outlets under the item, counted in the tables.
    const int varieties = scalar("SELECT COUNT(*) FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN "
                                 "AND p.[Code] = w.[Code] JOIN tblEst e ON e.EstSN = p.EstSN "
                                 "WHERE e.EstSICcode = 'AR01' AND p.IsProd = FALSE AND w.[Date] = ? "
                                 "AND substr(p.[Code], 1, ?) = ?",
                                 {QDate(2000, 1, 1), int(item.size()), item})
                              .toInt();
    ASSERT_GT(varieties, 0);
    typeInto(grid, 1, 4, "12");
    int shown = 0;
    for (int r = 2; r < grid.rows() && !grid.text(r, 3).isEmpty(); ++r)
        if (grid.text(r, 3) == "False") {
            ++shown;
            EXPECT_DOUBLE_EQ(grid.value(r, 4).toDouble(), 12.0 / varieties);
        }
    EXPECT_EQ(shown, varieties);
    QTest::mouseClick(child<QPushButton>(review, "cmdSave"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = ? AND Area = 'AR01'", {item}).toDouble(),
                     12.0);
    EXPECT_EQ(count("tblProdWeight",
                    "[Date] = ? AND substr([Code], 1, ?) = ? AND ABS(Weight - ?) < 1e-9 AND EstSN IN "
                    "(SELECT EstSN FROM tblEst WHERE EstSICcode = 'AR01') AND [Code] IN "
                    "(SELECT [Code] FROM tblProd WHERE IsProd = FALSE)",
                    {QDate(2000, 1, 1), int(item.size()), item, 12.0 / varieties}),
              varieties);

    QTest::mouseClick(child<QPushButton>(review, "cmdAreaWeight"), Qt::LeftButton);
    auto* areas = ChildWindow::openInstance<AreaWeightWindow>();
    ASSERT_NE(areas, nullptr);
    areas->resize(900, 600);
    auto& outlets = *child<FlexGrid>(areas, "fg");
    int areaRow = 1;
    while (areaRow < outlets.rows() && outlets.text(areaRow, 1) != "AR01")
        ++areaRow;
    ASSERT_LT(areaRow, outlets.rows());
    const int inArea = count("tblEstWeight", "EstSN IN (SELECT EstSN FROM tblEst WHERE EstSICcode = 'AR01')");
    typeInto(outlets, areaRow, 0, "1000");
    QTest::mouseClick(child<QPushButton>(areas, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(program.texts().last(), "All the outlets weights have successfully updated!");
    EXPECT_EQ(count("tblEstWeight",
                    "ABS(EstWeight - ?) < 1e-9 AND EstSN IN (SELECT EstSN FROM tblEst WHERE "
                    "EstSICcode = 'AR01')",
                    {1000.0 / inArea}),
              inArea);
}

VAD_BOTH_KINDS(WeightCommandsTest);

// The program's own boxes on a screen of 1024 x 768, over a register of 300 outlets
// whose product shares add up to more than 1.
class LongMessageTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        settings.preset("DefaultWeightDate", "1/1/2000");
        // Made by the database itself, as addOutlet, addEstWeight, addProd and
        // addProdWeight would make them one by one: products P1 and P2 of shares 0.7 and 0.6.
        const QString outlets =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                           "p(code, share) AS (SELECT 'P1', 0.7 UNION ALL SELECT 'P2', 0.6) ")
                .arg(kOutlets);
        const QDate date(2000, 1, 1);
        exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus, EstSICcode, EstSICdesc, "
                            "GeographicCode, SampleGroup, Dist) ") +
             outlets +
             QStringLiteral("SELECT i, 'O-' || CAST(i AS TEXT), 'Outlet', 5, 'A', 'Area A', 'North', 1, 'D' FROM n"));
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) ") + outlets +
                 QStringLiteral("SELECT i, ?, 1000, 1000 FROM n"),
             {date});
        exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                            "Excl_imputation) ") +
                 outlets + QStringLiteral("SELECT i, code, 1, 1, ?, 'Desc', 'kg', ? FROM n, p"),
             {true, false});
        exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) ") + outlets +
                 QStringLiteral("SELECT i, code, ?, 1, share FROM n, p"),
             {date});
        main = std::make_unique<MainWindow>(ctx);
        main->show();
        appHost = std::make_unique<AppHost>(*main);
        ctx.host = appHost.get();
        CommandTable::provideWindows(ctx, frame);
        UserPrompts::setBoxHandler(nullptr);  // the boxes themselves, as the user meets them
    }
    void TearDown() override {
        ctx.host = nullptr;
        appHost.reset();
        main.reset();
        WeightsScreen::TearDown();
    }
    static constexpr int kOutlets = 300;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppHost> appHost;
};

// The box names the first outlets and how many more; the whole list scrolls in its
// details; the box and its buttons stay inside the screen, the details shown or not.
TEST_P(LongMessageTest, ThreeHundredPassedOverOutletsFitTheScreen) {
    struct Seen {
        QRect screen, box, details;
        QList<QRect> buttons, buttonsWithDetails;
        QString text, detailedText;
    } seen;
    auto placeOf = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    ModalWatch<QMessageBox> boxes([&](QMessageBox* box) {
        seen.screen = box->screen()->availableGeometry();
        seen.box = box->frameGeometry();
        seen.text = box->text();
        seen.detailedText = box->detailedText();
        for (const QAbstractButton* button : box->buttons())
            seen.buttons << placeOf(button);
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                clickWithMouse(button);  // "Show Details..."
        QCoreApplication::processEvents();
        seen.details = box->frameGeometry();
        for (const QAbstractButton* button : box->buttons())
            seen.buttonsWithDetails << placeOf(button);
        clickWithMouse(box->button(QMessageBox::Ok));
    });
    Commands::run(CommandId::GlobalImputeWeights);
    ASSERT_EQ(boxes.seen, 1) << screens.messages.join('|').toStdString();
    EXPECT_EQ(seen.screen, QRect(0, 0, 1024, 768));

    QStringList listed;
    for (int sn = 1; sn <= kOutlets; ++sn)
        listed << QStringLiteral("Outlet ID: O-%1").arg(sn);
    const QString whole =
        QStringLiteral("These were left as they were, because their shares add up to more than 1:\n") +
        listed.join('\n');
    EXPECT_EQ(seen.detailedText, whole);
    const QStringList shown = seen.text.split('\n');
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.first(),
              QStringLiteral("These were left as they were, because their shares add up to more than 1:"));
    EXPECT_EQ(shown.mid(1, shown.size() - 2), listed.mid(0, shown.size() - 2));
    EXPECT_EQ(shown.last(), QStringLiteral("and %1 more").arg(kOutlets - (shown.size() - 2)));

    EXPECT_TRUE(seen.screen.contains(seen.box)) << seen.box.height();
    EXPECT_TRUE(seen.screen.contains(seen.details)) << seen.details.height();
    ASSERT_EQ(seen.buttons.size(), 2);  // OK and "Show Details..."
    ASSERT_EQ(seen.buttonsWithDetails.size(), 2);
    for (const QRect& button : seen.buttons + seen.buttonsWithDetails)
        EXPECT_TRUE(seen.screen.contains(button)) << button.y();
}

VAD_BOTH_KINDS(LongMessageTest);

}  // namespace
