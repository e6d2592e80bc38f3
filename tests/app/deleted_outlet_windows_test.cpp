// An outlet deleted, from its outlet window or from the outlet list: its product, price
// input and price history windows close with it, none asking about what was typed there
// (nothing of it has an outlet left to be stored under); another outlet's window stays.
// The outlet list and the outlet selection of Create Excel for Update drop the outlet's
// row instead.
#include "engine/store/engine_part.h"
#include "engine/store/outlet_store.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/painted_texts.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/shared/outlet_search_panel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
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
    // Deleted from the outlet list as a person deletes it: its row clicked, Delete, Yes.
    void deleteFromTheOutletList(int estSN) {
        Commands::run(CommandId::ListAllOutlets);
        auto* list = qobject_cast<OutletSearchWindow*>(main->activeChild());
        ASSERT_NE(list, nullptr);
        FlexGrid& g = *child<FlexGrid>(list, "fg1");
        const int row = RowOfOutlet(g, estSN);
        ASSERT_GT(row, 0);
        ClickRow(g, row);
        clickWithMouse(child<QPushButton>(list, "cmdDelete"));
    }
    static int RowOfOutlet(const FlexGrid& g, int estSN) {
        for (int row = g.fixedRows(); row < g.rows(); ++row)
            if (g.text(row, OutletListCol::Sn) == QString::number(estSN))
                return row;
        return -1;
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
        {"the outlet list", 3, [this](int estSN) { deleteFromTheOutletList(estSN); }},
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

// The outlets ticked for a price input workbook: the one deleted leaves the list, known
// by its serial number (its clone, of the same ID and name, stays), and every other
// tick stays as the user left it.
TEST_P(DeletedOutletWindows, TheOutletSelectionDropsADeletedOutletAndKeepsTheOtherTicks) {
    const int original = 2, other = 5;
    ASSERT_TRUE(EnginePart<OutletStore>(ctx).CloneEst(original));
    const int clone = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
    const QString id = scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {original}).toString();

    Commands::run(CommandId::OutletsToExcel);
    auto* selection = main->findChild<OutletSelectionWindow*>();
    ASSERT_NE(selection, nullptr);
    QApplication::setActiveWindow(main);
    FlexGrid& g = *child<FlexGrid>(selection, "fg1");
    for (const int estSN : {original, clone, other}) {
        ASSERT_GT(RowOfOutlet(g, estSN), 0) << estSN;
        ClickCheckBox(g, RowOfOutlet(g, estSN), OutletListCol::Id);
    }
    const auto ticked = [&] {
        QList<int> serials;
        for (int row = g.fixedRows(); row < g.rows(); ++row)
            if (selection->tick(row) == 1)
                serials << g.text(row, OutletListCol::Sn).toInt();
        std::sort(serials.begin(), serials.end());
        return serials;
    };
    ASSERT_EQ(ticked(), (QList<int>{original, other, clone}));
    const int outlets = g.rows() - 1;
    // The rows of the ID the grid paints scrolled to a row: the clone is listed last,
    // far from the original.
    const auto paintedRowsAround = [&](int row) {
        g.scrollToCell(row, OutletListCol::Id);
        int rows = 0;
        for (const PaintedText& painted : PaintedTexts(g))
            rows += painted.text == id;
        return rows;
    };
    ASSERT_EQ(RowOfOutlet(g, clone), g.rows() - 1);
    ASSERT_EQ(paintedRowsAround(g.rows() - 1), 1);

    shell->program.clear();
    shell->program.answers = {QMessageBox::Yes};
    deleteFromTheOutletList(clone);
    if (HasFatalFailure())
        return;
    QCoreApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {clone}), 0);
    ASSERT_EQ(shell->program.boxes.size(), 1) << shell->program.texts().join('|').toStdString();

    EXPECT_EQ(RowOfOutlet(g, clone), -1);
    EXPECT_EQ(g.rows() - 1, outlets - 1);
    EXPECT_EQ(ticked(), (QList<int>{original, other}));
    EXPECT_EQ(paintedRowsAround(g.rows() - 1), 0);
    EXPECT_EQ(paintedRowsAround(RowOfOutlet(g, original)), 1);
    EXPECT_TRUE(
        child<QGroupBox>(selection, "Frame2")->title().endsWith(QStringLiteral("total %1 records").arg(outlets - 1)));
}

// The outlet list open behind other windows: the outlet deleted from its outlet window
// leaves the list as painted; a clone of the same ID stays.
TEST_P(DeletedOutletWindows, TheOutletListDropsAnOutletDeletedFromItsWindow) {
    const int original = 2;
    ASSERT_TRUE(EnginePart<OutletStore>(ctx).CloneEst(original));
    const int clone = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
    const QString id = scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {original}).toString();
    Commands::run(CommandId::ListAllOutlets);
    auto* list = qobject_cast<OutletSearchWindow*>(main->activeChild());
    ASSERT_NE(list, nullptr);
    FlexGrid& g = *child<FlexGrid>(list, "fg1");
    const int outlets = g.rows() - 1;
    ASSERT_GT(RowOfOutlet(g, original), 0);
    // Another outlet's products come in front of the list once the outlet window closes.
    Commands::run(CommandId::LoadProduct, {1, {}, {}, {}});
    Commands::run(CommandId::LoadOutlet, {original});
    auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
    ASSERT_NE(outlet, nullptr);
    shell->program.clear();
    shell->program.answers = {QMessageBox::Yes};
    clickWithMouse(child<QPushButton>(outlet, "cmdDelEst"));
    QCoreApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {original}), 0);
    ASSERT_NE(qobject_cast<ProductWindow*>(main->activeChild()), nullptr);

    EXPECT_EQ(RowOfOutlet(g, original), -1);
    EXPECT_GT(RowOfOutlet(g, clone), 0);
    EXPECT_EQ(g.rows() - 1, outlets - 1);
    EXPECT_TRUE(
        child<QGroupBox>(list, "Frame2")->title().contains(QStringLiteral("total %1 records").arg(outlets - 1)));
    // Where its row was, at the top of the list, the grid paints the next outlet and not
    // the ID (its clone is listed last, out of view).
    g.scrollToCell(g.fixedRows(), OutletListCol::Id);
    QStringList painted;
    for (const PaintedText& text : PaintedTexts(g))
        painted << text.text;
    EXPECT_FALSE(painted.contains(id)) << painted.join('|').toStdString();
    EXPECT_TRUE(painted.contains(g.text(RowOfOutlet(g, original + 1), OutletListCol::Id)));
}

VAD_BOTH_KINDS(DeletedOutletWindows);

}  // namespace
