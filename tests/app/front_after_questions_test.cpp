// After a question the window that asked is the one in front, painted over the others,
// with the focus where its user works (its grid or sheet), whatever window was in front
// before: a question about a pick made in another window, the question of a window a
// command replaces, and the questions of the program's close. No question leaves a
// second window of the same outlet in the asking window's place.
#include "app/start_menu_window.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/front_check.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/classification_window.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

class FrontAfterQuestions : public FrontTest {
protected:
    // The focus is on this control, and its window is in front as painted.
    ::testing::AssertionResult focusOn(QWidget* window, QWidget* control) const {
        const ::testing::AssertionResult front = inFront(window);
        if (!front)
            return front;
        if (QApplication::focusWidget() != control)
            return ::testing::AssertionFailure()
                   << "focus on " << QApplication::focusWidget()->objectName().toStdString() << " ("
                   << QApplication::focusWidget()->metaObject()->className() << "), not "
                   << control->objectName().toStdString();
        return ::testing::AssertionSuccess();
    }

    // A price input window of outlet 2 with a price typed over the last month of its first
    // variety; the row typed in and the price shown there before.
    PriceInputWindow* pricesWithATypedPrice(const QString& price, int& variety, QString* before = nullptr) {
        Commands::run(CommandId::LoadPrice, {2, {}, {}, {}});
        auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
        if (!prices)
            return nullptr;
        FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
        variety = FirstVarietyRow(g);
        if (before)
            *before = g.text(variety, PriceInputCol::LastMonth);
        TypeIntoCell(g, variety, PriceInputCol::LastMonth, price);
        return prices;
    }
};

// The product row's code button, a description the outlet has under another row picked
// in the classification window: the product window, which asks, is in front with the
// focus in its grid, not on its first button (where Space would add a product).
TEST_P(FrontAfterQuestions, APickRefusedInTheProductWindowLeavesTheFocusInItsGrid) {
    Commands::run(CommandId::LoadProduct, {1, {}, {}, {}});
    auto* products = qobject_cast<ProductWindow*>(main->activeChild());
    ASSERT_NE(products, nullptr);
    FlexGrid& grid = *child<FlexGrid>(products, "fgProd");
    const QRect button = grid.cellRect(1, ProductCol::Code);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(button.right() - 5, button.center().y()));
    settle();
    auto* picker = qobject_cast<ClassificationWindow*>(main->activeChild());
    ASSERT_NE(picker, nullptr);
    FlexGrid& list = *child<FlexGrid>(picker, "vsfg");
    int powderedMilk = -1;  // 11.01.14.2_01, the outlet's second product
    for (int r = 1; r < list.rows(); ++r)
        if (list.text(r, ClassificationCol::Title) == QLatin1String("Powdered milk, 400 g tin") &&
            list.text(r, ClassificationCol::Level) == QLatin1String("7"))
            powderedMilk = r;
    ASSERT_GT(powderedMilk, 0);
    QStringList asked;
    QString frontWhenAsked;
    ModalWatch<QMessageBox> boxes([&](QMessageBox* box) {
        asked << box->text();
        frontWhenAsked = main->activeChild()->objectName();
        clickWithMouse(box->button(QMessageBox::Ok));
    });
    ClickCell(list, powderedMilk, ClassificationCol::Title);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.cellRect(powderedMilk, ClassificationCol::Title).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
    EXPECT_EQ(asked, QStringList{"Invalid Code! 11.01.14.2_01 is already selected in this outlet. Please re-select."});
    EXPECT_EQ(frontWhenAsked, "frmProd");
    EXPECT_TRUE(focusOn(products, &grid));
    EXPECT_TRUE(WindowsOf<ClassificationWindow>(*main).isEmpty());
}

// Cancel in the price history opened from a price input window holding a typed price:
// the price input window asks, and each answer leaves one price input window of the
// outlet in front with the focus in its grid: Cancel the one with the typed price, No and
// Yes a new one with the stored prices read anew (Yes with the typed price stored).
TEST_P(FrontAfterQuestions, ThePriceWindowThatAskedIsTheOneInFront) {
    int price = 7;
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Cancel ? "Cancel" : answer == QMessageBox::No ? "No" : "Yes");
        const QString typed = QString::number(price++);
        int variety = 0;
        QString stored;
        PriceInputWindow* prices = pricesWithATypedPrice(typed, variety, &stored);
        ASSERT_NE(prices, nullptr);
        FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
        ASSERT_TRUE(prices->hasUnsavedPrices());
        ClickCell(g, variety, PriceInputCol::Code);
        settle();
        auto* history = qobject_cast<PriceHistoryWindow*>(main->activeChild());
        ASSERT_NE(history, nullptr);

        QStringList asked;
        QString frontWhenAsked;
        std::optional<ModalWatch<QMessageBox>> boxes;
        boxes.emplace([&](QMessageBox* box) {
            asked << box->text();
            frontWhenAsked = main->activeChild()->objectName();
            clickWithMouse(box->button(answer));
        });
        clickWithMouse(child<QPushButton>(history, "cmdCancel"));
        settle();
        EXPECT_EQ(asked, QStringList{"Pice data has been changed. \nDo you want to save before exit?"});
        EXPECT_EQ(frontWhenAsked, "frmPrice");
        EXPECT_TRUE(WindowsOf<PriceHistoryWindow>(*main).isEmpty());
        const QList<PriceInputWindow*> left = WindowsOf<PriceInputWindow>(*main);
        ASSERT_EQ(left.size(), 1);
        PriceInputWindow* front = left.first();
        FlexGrid& shown = *child<FlexGrid>(front, "fgPrice");
        EXPECT_EQ(front == prices, answer == QMessageBox::Cancel);
        EXPECT_TRUE(focusOn(front, &shown));
        EXPECT_EQ(shown.text(variety, PriceInputCol::LastMonth), answer == QMessageBox::No ? stored : typed);
        EXPECT_EQ(front->hasUnsavedPrices(), answer == QMessageBox::Cancel);
        boxes.emplace([](QMessageBox* box) { clickWithMouse(box->button(QMessageBox::No)); });
        front->parentWidget()->close();
        settle();
    }
}

// A window a person works in opens with the focus in its grid, painted in front: the
// product window of an outlet, and the price input window its Price Input button opens.
TEST_P(FrontAfterQuestions, AWindowOpensWithTheFocusInItsGrid) {
    Commands::run(CommandId::LoadProduct, {2, {}, {}, {}});
    auto* products = qobject_cast<ProductWindow*>(main->activeChild());
    ASSERT_NE(products, nullptr);
    settle();
    EXPECT_TRUE(focusOn(products, child<FlexGrid>(products, "fgProd")));
    clickWithMouse(child<QPushButton>(products, "cmdPriceInput"));
    settle();
    auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(prices, nullptr);
    EXPECT_TRUE(focusOn(prices, child<FlexGrid>(prices, "fgPrice")));
}

// The main window's close box with an edited worksheet and a price window holding a
// typed price behind the time-series report: each comes to the front, painted over the
// report, for its question; Cancel at the second keeps every window, the price window in
// front with the focus in its grid, and the worksheet's sheet takes the focus when it is
// brought forward again.
TEST_P(FrontAfterQuestions, TheProgramsCloseAsksEachWindowInFront) {
    // A compiled month opens the time-series report.
    const int estSN = scalar(QStringLiteral("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5")).toInt();
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, [Code], Curr_Date) VALUES (?, '11', ?)"),
         {estSN, QDate(2002, 8, 1)});
    ChooseFromMenuBar(*main, main->menuItem("mnuBlankWorksheet"));
    auto* sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
    ASSERT_NE(sheet, nullptr);
    ClickSheetCell(sheet, "B3");
    TypeIntoSheet(sheet, "B3", "42");
    ASSERT_TRUE(sheet->book().isChanged());
    int variety = 0;
    PriceInputWindow* prices = pricesWithATypedPrice(QStringLiteral("9"), variety);
    ASSERT_NE(prices, nullptr);
    FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
    // The report from the Main Menu's menus.
    main->activateChild(main->startMenu());
    ChooseFromMenuBar(*main, main->menuItem("mnuTSR"));
    settle();
    auto* report = qobject_cast<TimeSeriesReportWindow*>(main->activeChild());
    ASSERT_NE(report, nullptr);

    QStringList asked;
    ModalWatch<QMessageBox> boxes([&](QMessageBox* box) {
        QWidget* asking = main->activeChild();
        asked << asking->objectName();
        // What the person sees as the box comes: the asking window painted in front.
        EXPECT_TRUE(shownInFront(asking)) << asking->objectName().toStdString();
        clickWithMouse(box->button(asked.size() == 1 ? QMessageBox::No : QMessageBox::Cancel));
    });
    EXPECT_FALSE(main->close());
    settle();
    EXPECT_EQ(asked, (QStringList{"frmMain", "frmPrice"}));
    EXPECT_TRUE(focusOn(prices, &g));
    EXPECT_EQ(WindowsOf<WorksheetWindow>(*main).size(), 1);
    EXPECT_EQ(WindowsOf<TimeSeriesReportWindow>(*main).size(), 1);
    EXPECT_TRUE(sheet->book().isChanged());
    EXPECT_EQ(g.text(variety, PriceInputCol::LastMonth), "9");
    main->activateChild(sheet);
    EXPECT_TRUE(focusOn(sheet, sheet->ss()->view()));
}

// The product window's own questions about its grid: a share refused as typed, the
// question of Delete (clicked with the mouse) answered No, and the question of its
// Cancel about a share typed, answered Cancel. After each the product window is in front
// with the focus in its grid, not on the button clicked (where Space would run it again).
TEST_P(FrontAfterQuestions, TheProductWindowsQuestionsLeaveTheFocusInItsGrid) {
    Commands::run(CommandId::LoadProduct, {1, {}, {}, {}});
    auto* products = qobject_cast<ProductWindow*>(main->activeChild());
    ASSERT_NE(products, nullptr);
    settle();
    FlexGrid& grid = *child<FlexGrid>(products, "fgProd");
    int variety = -1;
    for (int r = 1; r < grid.rows() && variety < 0; ++r)
        if (grid.text(r, ProductCol::SN) == QLatin1String("V"))
            variety = r;
    ASSERT_GT(variety, 0);
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    ModalWatch<QMessageBox> boxes([&](QMessageBox* box) {
        asked << box->text();
        QAbstractButton* button = box->button(answer);
        clickWithMouse(button ? button : box->button(QMessageBox::Ok));
    });

    TypeIntoCell(grid, variety, ProductCol::Share, QStringLiteral("-1"));
    settle();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(focusOn(products, &grid)) << "after the refused share";

    asked.clear();
    answer = QMessageBox::No;
    ClickCell(grid, variety, ProductCol::Desc);
    clickWithMouse(child<QPushButton>(products, "cmdDelete"));
    settle();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("will be deleted!"))) << asked.first().toStdString();
    EXPECT_TRUE(focusOn(products, &grid)) << "after Delete's question";

    TypeIntoCell(grid, variety, ProductCol::Share, QStringLiteral("0.01"));
    settle();
    asked.clear();
    answer = QMessageBox::Cancel;
    clickWithMouse(child<QPushButton>(products, "cmdcancelP"));
    settle();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(focusOn(products, &grid)) << "after the question of unsaved changes";
    answer = QMessageBox::No;
    products->parentWidget()->close();
    settle();
}

VAD_BOTH_KINDS(FrontAfterQuestions);

}  // namespace
