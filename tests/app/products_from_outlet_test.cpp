#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/outlets/outlet_window.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class ProductsFromAnOutlet : public ExampleProgramTest {
protected:
    // The products of the outlet window in front, through its "&Product..." button.
    ProductWindow* openProducts(OutletWindow* outlet) {
        main->activateChild(outlet);
        clickButton(outlet, QStringLiteral("cmdContinue"));
        QCoreApplication::processEvents();
        return qobject_cast<ProductWindow*>(main->activeChild());
    }
    static QStringList rowsOf(const ProductWindow* window) {
        const auto* grid = child<FlexGrid>(window, QStringLiteral("fgProd"));
        QStringList rows;
        for (int r = 1; r < grid->rows(); ++r)
            rows << grid->text(r, 0) + '|' + grid->text(r, 1) + '|' + grid->text(r, 4) + '|' + grid->text(r, 5);
        return rows;
    }
};

// A new user's first basket edit: from an outlet window its products, a variety added from
// the chooser, the outlet weight set, saved, and the same basket found on reopening.
TEST_P(ProductsFromAnOutlet, AVarietyAndTheOutletWeightSavedAreFoundOnReopening) {
    Commands::run(CommandId::LoadOutlet, {1});
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    ProductWindow* products = openProducts(outlet);
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(shell->program.texts(), QStringList{});
    auto* grid = child<FlexGrid>(products, QStringLiteral("fgProd"));
    ASSERT_GT(grid->rows(), 1);
    ASSERT_NE(grid->text(1, 0), QStringLiteral("V"));
    const QString product = grid->text(1, 1).trimmed();
    ASSERT_EQ(product, QStringLiteral("11.01.11.1_02"));
    const int before = grid->rows();

    grid->setCurrentCell(1, 1);
    QString added;
    whenModal<VarietyPicker>([&added](VarietyPicker* picker) {
        picker->cmdGenCode_Click();
        auto* list = child<FlexGrid>(picker, QStringLiteral("fg"));
        const int row = list->rows() - 1;
        added = list->text(row, 0);
        // The new code's grey button stores the list and chooses the code.
        const QRect cell = list->cellRect(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    });
    clickButton(products, QStringLiteral("cmdAddTrans"));
    ASSERT_EQ(grid->rows(), before + 1);
    EXPECT_EQ(added, product + 'c');  // a and b are listed under the product
    EXPECT_EQ(grid->text(2, 1).trimmed(), added);

    auto* weight = child<QLineEdit>(products, QStringLiteral("txtEstWeight"));
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("1234.5"));
    clickButton(products, QStringLiteral("cmdSaveProd"));
    EXPECT_EQ(shell->program.texts(), QStringList{});
    EXPECT_FALSE(products->hasUnsavedChanges());
    const QStringList saved = rowsOf(products);
    ASSERT_EQ(saved.value(1), QStringLiteral("V|") + added + QStringLiteral("||"));

    clickButton(products, QStringLiteral("cmdcancelP"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->program.texts(), QStringList{});  // nothing left to ask about
    ProductWindow* reopened = openProducts(outlet);
    ASSERT_NE(reopened, nullptr);
    // The same basket, read back in code order: the new variety after a and b, with
    // weight and share 0.
    QStringList expected = saved;
    expected.removeAt(1);
    expected.insert(3, QStringLiteral("V|") + added + QStringLiteral("|0|0%"));
    EXPECT_EQ(rowsOf(reopened), expected);
    EXPECT_EQ(child<QLineEdit>(reopened, QStringLiteral("txtEstWeight"))->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(
        count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ? AND IsProd = ?"), {added, false}), 1);
}

// The toolbar's Save while the share cell of 11.01.11.1_02a (weight 51, share 37.5 %)
// holds -0.2 typed: the Save ends the edit, the share goes back to 37.5 %, and nothing is
// saved, never share 0 beside weight 51.
TEST_P(ProductsFromAnOutlet, TheToolbarsSaveEndingAShareBelowZeroSavesNothingAndSaysWhy) {
    Commands::run(CommandId::LoadOutlet, {1});
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    ProductWindow* products = openProducts(outlet);
    ASSERT_NE(products, nullptr);
    auto* grid = child<FlexGrid>(products, QStringLiteral("fgProd"));
    int row = 1;
    while (row < grid->rows() && grid->text(row, 1).trimmed() != QStringLiteral("11.01.11.1_02a"))
        ++row;
    ASSERT_LT(row, grid->rows());
    ASSERT_DOUBLE_EQ(grid->value(row, 5).toDouble(), 0.375);
    const QString weights = QStringLiteral("SELECT [Code], [Date], Weight, Share FROM tblProdWeight WHERE EstSN = 1 "
                                           "ORDER BY [Code], [Date]");
    const QStringList before = rowTexts(weights);
    const QRect cell = grid->cellRect(row, 5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("-0.2"));
    shell->program.clear();
    clickToolButton(main->toolButton(QStringLiteral("Save")));
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->program.texts(),
              QStringList{"The share of 11.01.11.1_02a is -0.2, and a weight or a share is never below 0. The cell "
                          "goes back to what it held. Nothing has been saved."});
    EXPECT_DOUBLE_EQ(grid->value(row, 5).toDouble(), 0.375);
    EXPECT_EQ(rowTexts(weights), before);
    EXPECT_EQ(main->activeChild(), products);
}

// The Window menu lists the product window under its caption as written, "&" and all,
// and choosing it brings the window to the front.
TEST_P(ProductsFromAnOutlet, TheWindowMenuShowsTheCaptionAsWritten) {
    Commands::run(CommandId::LoadOutlet, {1});
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    ProductWindow* products = openProducts(outlet);
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->windowTitle(), QStringLiteral("Products & Varieties"));
    main->activateChild(outlet);
    QMenu* windowMenu = main->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    QAction* listed = nullptr;
    for (QAction* a : windowMenu->actions())
        if (a->iconText().contains(QStringLiteral("Products")))
            listed = a;
    ASSERT_NE(listed, nullptr);
    // What the menu shows: its number as the shortcut letter, then the caption.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ Products & Varieties$")).match(listed->iconText()).hasMatch())
        << listed->iconText().toStdString();
    listed->trigger();
    EXPECT_EQ(main->activeChild(), products);
}

// The product picker opened from a product's code button shows its caption in one pair of
// brackets behind the program's name, as every window maximised in the main window does.
TEST_P(ProductsFromAnOutlet, ThePickersCaptionHasOnePairOfBrackets) {
    Commands::run(CommandId::LoadOutlet, {1});
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    ProductWindow* products = openProducts(outlet);
    ASSERT_NE(products, nullptr);
    const QString program = main->windowTitle().section(QStringLiteral(" - ["), 0, 0);
    auto* grid = child<FlexGrid>(products, QStringLiteral("fgProd"));
    const QRect code = grid->cellRect(1, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(code.right() - 4, code.center().y()));
    QCoreApplication::processEvents();
    QWidget* picker = main->activeChild();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->objectName(), QStringLiteral("frmSelectProd"));
    EXPECT_EQ(main->windowTitle(), program + QStringLiteral(" - [Select a Product Code]"));
    EXPECT_EQ(main->windowTitle().count(QLatin1Char('[')), 1);
}

VAD_BOTH_KINDS(ProductsFromAnOutlet);
