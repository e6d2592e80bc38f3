// "Generate Average Price": the dialog, the means and the sheet, on stored prices.
#include "platform/sheet/sheet_book.h"
#include "platform/ui/month_picker.h"
#include "tests/support/screen/month_typing.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "ui/weights/average_price_dialog.h"
#include "ui/weights/average_price_rows.h"
#include "ui/weights/average_price_sheet.h"
#include "ui/worksheet/worksheet_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The months are held as their first day. November is month 0 for mean() and December month 1, so
// three periods from here run into January 2027.
const QDate kNov(2026, 11, 1);
const QDate kDec(2026, 12, 1);

// What run() enters in the dialog. The counts are strings because they go into the boxes as text.
// The tests fill the fields by position, so {true} changes only the kind of mean and {false, "0",
// "1"} means arithmetic, no decimals, one month: keep the order of the fields.
struct Choice {
    bool geometric = false;
    QString decimals = QStringLiteral("2");
    QString periods = QStringLiteral("3");
};

class AveragePriceTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // run() never touches the start month, while the tests count their columns from November
        // 2026, so this date has to be in place before a dialog opens.
        settings.preset("DefaultCurrDate", "11/1/2026");
    }
    void TearDown() override {
        // A test may leave its sheet open. Its changed flag is cleared first, so that the base
        // class's teardown meets a sheet with nothing left to save.
        if (auto* worksheet = ChildWindow::openInstance<WorksheetWindow>())
            worksheet->book().setChanged(false);
        WeightsScreen::TearDown();
    }
    // Answers the dialog with the choice and OK, and returns whether a sheet was made. The answer
    // is set up before LoadAvgPrice, because a modal dialog holds up the call that shows it.
    bool run(const Choice& choice) {
        whenModal<AveragePriceDialog>([choice](AveragePriceDialog* d) {
            child<QRadioButton>(d, choice.geometric ? "optGeo" : "optArith")->setChecked(true);
            child<QLineEdit>(d, "txtDecimal")->setText(choice.decimals);
            child<QComboBox>(d, "cmbPeriod")->setCurrentText(choice.periods);
            clickButton(d, "cmdOK");
        });
        return AveragePriceSheet::LoadAvgPrice(ctx, frame);
    }
    // Stores a price row whose value is NULL, which is a different case from having no row for the
    // outlet and month.
    void nullPrice(int estSN, const QString& code, const QDate& date) {
        exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, NULL, 'Actual')",
             {estSN, code, date});
    }
    // Needs an open worksheet, since the instance is dereferenced unchecked: call it only after
    // run() has returned true.
    SheetBook& book() { return ChildWindow::openInstance<WorksheetWindow>()->book(); }
    // The mean of a code's row in month m (0-based), the rows from sheet row 4 on.
    QVariant mean(const QString& code, int month) {
        // Column 4 holds the product code and the months start at column 6, so month 1 is read
        // from column 7. The first row with the code wins.
        for (int r = 4; r <= book().lastRow(); ++r)
            if (book().text(r, 4) == code)
                return book().value(r, 6 + month);
        return QVariant();
    }
};

TEST_P(AveragePriceTest, ArithmeticAndGeometricMeans) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addOutlet(1, "E1", 5, "AR01", "North");
    addOutlet(2, "E2", 5, "AR02", "South");
    for (int sn : {1, 2}) {
        addProd(sn, "01.1", true);
        addProd(sn, "01.1_a", false);
    }
    addPrice(1, "01.1_a", kNov, 10);
    // A date in mid-month and an imputed price both count towards November: (10 + 20) / 2 = 15.
    addPrice(2, "01.1_a", kNov.addDays(14), 20, "Imputed");
    addPrice(1, "01.1", kNov, 1000);  // a product row: no part of any mean
    ASSERT_TRUE(run({}));
    EXPECT_FALSE(book().isChanged());  // the program's sheet, no change of the user's
    EXPECT_DOUBLE_EQ(mean("01.1_a", 0).toDouble(), 15.0);
    EXPECT_EQ(book().lastRow(), 4);  // the product code has no row
    ASSERT_TRUE(run({true}));
    EXPECT_DOUBLE_EQ(mean("01.1_a", 0).toDouble(), 14.14);  // the square root of 200
    // With the geometric mean the title still reads so.
    EXPECT_EQ(book().text(1, 1), "Arithmatic Average of Price");
    EXPECT_EQ(QStringList(
                  {book().text(2, 1), book().text(2, 2), book().text(2, 3), book().text(2, 4), book().text(2, 5)}),
              QStringList({"Outlet SN", "Area Name", "Region", "Product Code", "Description"}));
    // Three months from November cross the year.
    EXPECT_EQ(QStringList({book().text(2, 6), book().text(2, 7), book().text(2, 8)}),
              QStringList({"11/2026", "12/2026", "01/2027"}));
    // Five text columns and three months make eight.
    EXPECT_EQ(book().lastCol(), 8);
    // Row 3 stays empty; the code's row has the fields of its first price row.
    for (int c = 1; c <= 8; ++c)
        EXPECT_TRUE(book().text(3, c).isEmpty()) << c;
    // Both outlets have prices for the code, but the row carries the area and region of outlet 1
    // alone.
    EXPECT_EQ(QStringList({book().text(4, 1), book().text(4, 2), book().text(4, 3), book().text(4, 5)}),
              QStringList({"1", "AR01", "North", "Desc 01.1_a"}));
    EXPECT_EQ(book().colWidth(1), 3000);
    EXPECT_EQ(book().colWidth(3), 4000);
    EXPECT_EQ(book().colWidth(5), 12000);
    EXPECT_TRUE(book().format(1, 1).bold);
    EXPECT_EQ(book().format(4, 6).align, HAlign::Right);
    EXPECT_EQ(book().selectionText(), "A1");
    EXPECT_EQ(screens.statuses.first(), "Calculate average price, please wait...");
    EXPECT_EQ(screens.statuses.last(), "Ready...");
}

TEST_P(AveragePriceTest, EmptyAndZeroPricesAreLeftOutAndAMonthWithoutPricesIsZero) {
    if (IsSkipped() || HasFatalFailure())
        return;
    for (int sn : {1, 2, 3})
        addOutlet(sn, QStringLiteral("E%1").arg(sn), 5);
    for (int sn : {1, 2, 3}) {
        addProd(sn, "01.1_a", false);
        addProd(sn, "01.2_b", false);
    }
    // Of outlet prices 0, NULL and 12 only the last counts, so the mean is 12 and not 12 / 3 = 4
    // or 12 / 2 = 6.
    addPrice(1, "01.1_a", kNov, 0);
    nullPrice(2, "01.1_a", kNov);
    addPrice(3, "01.1_a", kNov, 12);
    addPrice(1, "01.2_b", kNov, 7);
    // December has a price for this code but none for 01.1_a, whose mean there must be 0. January
    // has no price for either code.
    addPrice(1, "01.2_b", kDec, 9);
    ASSERT_TRUE(run({}));
    EXPECT_DOUBLE_EQ(mean("01.1_a", 0).toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(mean("01.1_a", 1).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(mean("01.2_b", 0).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(mean("01.2_b", 1).toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(mean("01.2_b", 2).toDouble(), 0.0);
}

TEST_P(AveragePriceTest, NoDecimalsRoundHalvesToEven) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addOutlet(1, "E1", 5);
    addOutlet(2, "E2", 5);
    addOutlet(3, "E3", 3);  // not compiled: no part of any mean
    for (int sn : {1, 2, 3}) {
        addProd(sn, "01.1_a", false);
        addProd(sn, "01.2_b", false);
    }
    // The means are 2.5 and 3.5. Rounding halves up would give 3 for the first and cutting off
    // would give 3 for the second, so it takes both codes to show that halves go to the even
    // number, 2 and 4.
    addPrice(1, "01.1_a", kNov, 2);
    addPrice(2, "01.1_a", kNov, 3);
    addPrice(1, "01.2_b", kNov, 3);
    addPrice(2, "01.2_b", kNov, 4);
    addPrice(3, "01.1_a", kNov, 100);
    addPrice(3, "01.2_b", kNov, 100);
    ASSERT_TRUE(run({false, "0", "1"}));
    EXPECT_DOUBLE_EQ(mean("01.1_a", 0).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(mean("01.2_b", 0).toDouble(), 4.0);
    EXPECT_EQ(book().lastCol(), 6);
}

TEST_P(AveragePriceTest, NoPricesOrCancelShowNoSheet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_FALSE(run({}));
    EXPECT_EQ(program.texts(), QStringList{"Data is not available!"});
    // run() would press OK, so the cancelled dialog gets its own answer and LoadAvgPrice is called
    // directly.
    whenModal<AveragePriceDialog>([](AveragePriceDialog* d) { clickButton(d, "cmdCancel"); });
    program.clear();
    EXPECT_FALSE(AveragePriceSheet::LoadAvgPrice(ctx, frame));
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(screens.statuses.last(), "Ready...");
    EXPECT_EQ(ChildWindow::openInstance<WorksheetWindow>(), nullptr);
}

// The prices are read and summed beside the event loop: closing the progress window
// meanwhile stops the sheet, and nothing opens.
TEST_P(AveragePriceTest, ClosingTheProgressWindowDuringTheReadShowsNoSheet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Enough rows for the read to yield to the event loop at least once, which the check on yields
    // below confirms.
    manyVarietyPrices(100, 10000, 10, kNov);
    screens.cancelAtWorkYield = 1;
    EXPECT_FALSE(run({}));
    EXPECT_GE(screens.yields, 1);
    // Missing data also returns false, but with a message. No message here shows that the sheet
    // was stopped by the cancel.
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(screens.statuses.last(), "Ready...");
    EXPECT_EQ(ChildWindow::openInstance<WorksheetWindow>(), nullptr);
}

// Counts that are not whole numbers are refused in the dialog, which stays open.
TEST_P(AveragePriceTest, TheDialogRefusesCountsThatAreNoWholeNumbers) {
    if (IsSkipped() || HasFatalFailure())
        return;
    AveragePriceDialog dialog(kNov);
    EXPECT_EQ(dialog.windowTitle(), "Create a Spreadsheet for Average Price");
    EXPECT_EQ(child<QComboBox>(&dialog, "cmbPeriod")->currentText(), "3");
    EXPECT_EQ(child<QComboBox>(&dialog, "cmbPeriod")->count(), 12);
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtDecimal")->text(), "2");
    EXPECT_TRUE(child<QRadioButton>(&dialog, "optArith")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "optProd")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&dialog, "optArea")->isEnabled());
    EXPECT_EQ(child<MonthPicker>(&dialog, "DTPicker1")->date(), kNov);
    // Periods and decimals, with one bad value in each pair, so that each refusal has a single
    // cause. Zero is refused as a number of periods but accepted as a number of decimals further
    // down.
    const std::pair<const char*, const char*> refused[] = {{"x", "2"}, {"0", "2"}, {"3", "1.5"}, {"3", "-1"}};
    for (const auto& [periods, decimals] : refused) {
        child<QComboBox>(&dialog, "cmbPeriod")->setCurrentText(periods);
        child<QLineEdit>(&dialog, "txtDecimal")->setText(decimals);
        program.clear();
        clickButton(&dialog, "cmdOK");
        EXPECT_EQ(program.boxes.size(), 1) << periods << " " << decimals;
        // cancelled() stays true until an OK is accepted, so a refused OK still reads as
        // cancelled.
        EXPECT_TRUE(dialog.cancelled());
    }
    child<QComboBox>(&dialog, "cmbPeriod")->setCurrentText("4");
    child<QLineEdit>(&dialog, "txtDecimal")->setText("0");
    clickButton(&dialog, "cmdOK");
    EXPECT_FALSE(dialog.cancelled());
    EXPECT_EQ(dialog.options().periodCount, 4);
    EXPECT_EQ(dialog.options().decimals, 0);
}

// Every way a person enters June 2002 is the start month OK takes; a text that is no
// month is refused at OK with a word, the dialog staying open with the text as typed.
TEST_P(AveragePriceTest, OkTakesTheStartMonthTheBoxShows) {
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const MonthEntry& way : WaysToEnterJune2002()) {
        // A new dialog for each way, opened on August, so that June can only come from what was
        // entered.
        AveragePriceDialog dialog(QDate(2002, 8, 1));
        dialog.show();
        way.enter(*child<MonthPicker>(&dialog, "DTPicker1"));
        clickButton(&dialog, "cmdOK");
        EXPECT_FALSE(dialog.cancelled()) << way.what.toStdString();
        EXPECT_EQ(dialog.options().startPeriod, QDate(2002, 6, 1)) << way.what.toStdString();
    }
    EXPECT_TRUE(program.texts().isEmpty());

    AveragePriceDialog dialog(QDate(2002, 8, 1));
    dialog.show();
    auto* box = child<MonthPicker>(&dialog, "DTPicker1");
    TypeMonth(*box, MonthStart::ClickOnMonth, kNoMonthTyped);
    clickButton(&dialog, "cmdOK");
    EXPECT_EQ(program.texts(), QStringList{kNoMonthRefusal});
    EXPECT_TRUE(dialog.cancelled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(box->text(), kNoMonthTyped);
}

// The geometric mean of many large prices: a product of them would overflow a double.
TEST(AveragePriceBlock, GeometricMeanOfManyLargePrices) {
    const int n = 400;
    // The columns are addressed by position below: 3 is the code, 5 the product flag, 7 the date
    // and 8 the price. The cells of the other columns are left unset.
    QueryResult prices({"EstSN", "EstSICcode", "GeographicCode", "Code", "Desc", "IsProd", "ProdSN", "Date", "Value1",
                        "Value1_Flag"},
                       n);
    for (int r = 0; r < n; ++r) {
        prices.cell(r, 3) = "01.1_a";
        prices.cell(r, 5) = false;
        prices.cell(r, 7) = kNov;
        // Half the prices are 1e6 and half 4e6. Their product is (4e12) to the power 200, about
        // 1e2520, while a double ends near 1.8e308.
        prices.cell(r, 8) = r % 2 == 0 ? 1.0e6 : 4.0e6;
    }
    const QList<QVariantList> block = AveragePriceBlock(prices, {kNov}, true, 2);
    ASSERT_EQ(block.size(), 2);
    // Entry 1 is the code's row. Index 5 is the first month, after the five text fields 0 to 4.
    EXPECT_DOUBLE_EQ(block[1][5].toDouble(), 2.0e6);  // the square root of 1e6 times 4e6
}

// This covers the TEST_P cases only. The AveragePriceBlock test builds its rows in memory and
// needs no database.
VAD_BOTH_KINDS(AveragePriceTest);

}  // namespace
