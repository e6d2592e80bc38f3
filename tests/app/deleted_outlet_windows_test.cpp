// An outlet deleted, from its outlet window or from the outlet list: its product, price
// input and price history windows close with it, none asking about what was typed there
// (nothing of it has an outlet left to be stored under); another outlet's window stays.
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/shared/outlet_search_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

class DeletedOutletWindows : public ExampleProgramTest {
protected:
    // The windows of the outlet open as a person opens them, each with something typed:
    // its record, its products (a description), its prices (a price) and the price
    // history of a variety clicked there.
    void openTheOutletsWindows(int estSN) {
        Commands::run(CommandId::LoadOutlet, {estSN});
        Commands::run(CommandId::LoadProduct, {estSN, {}, {}, {}});
        auto* products = qobject_cast<ProductWindow*>(main->activeChild());
        ASSERT_NE(products, nullptr);
        TypeIntoCell(*child<FlexGrid>(products, "fgProd"), 1, ProductCol::Desc, QStringLiteral("Typed"));
        ASSERT_TRUE(products->hasUnsavedChanges());
        Commands::run(CommandId::LoadPrice, {estSN, {}, {}, {}});
        auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
        ASSERT_NE(prices, nullptr);
        FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
        int variety = FirstVarietyRow(g);
        ASSERT_LT(variety, g.rows());
        TypeIntoCell(g, variety, PriceInputCol::LastMonth, QStringLiteral("99"));
        ASSERT_TRUE(prices->hasUnsavedPrices());
        ClickCell(g, variety, PriceInputCol::Code);
        QCoreApplication::processEvents();
        ASSERT_NE(qobject_cast<PriceHistoryWindow*>(main->activeChild()), nullptr);
    }
    // The windows open in the main area that show the outlet.
    QStringList windowsOf(int estSN) const {
        QStringList names;
        for (ChildWindow* w : WindowsOf<ChildWindow>(*main))
            if (!w->isClosing() && w->outletShown() == estSN)
                names << w->objectName();
        return names;
    }
    int pricesOf(int estSN) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE EstSN = ?"), {estSN}).toInt();
    }
};

TEST_P(DeletedOutletWindows, TheWindowsOfADeletedOutletCloseWithIt) {
    // Another outlet's products stay open as they are.
    const int other = 1;
    Commands::run(CommandId::LoadProduct, {other, {}, {}, {}});
    ASSERT_EQ(windowsOf(other), QStringList{"frmProd"});

    const struct {
        const char* from;
        int estSN;
        std::function<void(int)> deleteIt;
    } places[] = {
        {"its outlet window", 2,
         [this](int estSN) {
             OutletWindow* outlet = nullptr;
             for (OutletWindow* w : WindowsOf<OutletWindow>(*main))
                 if (w->outletShown() == estSN)
                     outlet = w;
             ASSERT_NE(outlet, nullptr);
             main->activateChild(outlet);
             clickWithMouse(child<QPushButton>(outlet, "cmdDelEst"));
         }},
        {"the outlet list", 3,
         [this](int estSN) {
             Commands::run(CommandId::ListAllOutlets);
             auto* list = qobject_cast<OutletSearchWindow*>(main->activeChild());
             ASSERT_NE(list, nullptr);
             FlexGrid& g = *child<FlexGrid>(list, "fg1");
             int row = 1;
             while (row < g.rows() && g.text(row, OutletListCol::Sn) != QString::number(estSN))
                 ++row;
             ASSERT_LT(row, g.rows());
             ClickRow(g, row);
             clickWithMouse(child<QPushButton>(list, "cmdDelete"));
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.from);
        openTheOutletsWindows(place.estSN);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(windowsOf(place.estSN), (QStringList{"frmEstNew", "frmProd", "frmPrice", "frmEditPrice"}));
        const int prices = pricesOf(place.estSN);
        shell->program.clear();
        shell->program.answers = {QMessageBox::Yes};
        place.deleteIt(place.estSN);
        QCoreApplication::processEvents();
        EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {place.estSN}), 0);
        // The delete's question alone: nothing asks about the edits of a deleted outlet.
        ASSERT_EQ(shell->program.boxes.size(), 1) << shell->program.texts().join('|').toStdString();
        EXPECT_TRUE(shell->program.boxes[0].text.contains("will be deleted from the database"));
        EXPECT_EQ(windowsOf(place.estSN), QStringList());
        EXPECT_EQ(pricesOf(place.estSN), prices);
        EXPECT_EQ(windowsOf(other), QStringList{"frmProd"});
    }
}

VAD_BOTH_KINDS(DeletedOutletWindows);

}  // namespace
