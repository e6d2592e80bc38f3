#pragma once

#include "engine/validation/active_products.h"
#include "ui/shared/child_window.h"

class FlexGrid;
class MainFrame;
class QLineEdit;
class QWidget;

// The columns of the list ("vsfg"); the product flag is hidden.
namespace ActiveProductCol {
enum : int { Code = 0, Desc, IsProd, Count };
}

// "Active Product and Variety Treeview" ("frmActiveProd"): the priced products with their
// varieties beneath, from which the user opens the cross-outlet price comparison of a
// variety with the "..." button of its row. Every list opens in a window of its own;
// Search and List All open another.
class ActiveProductWindow : public ChildWindow {
    Q_OBJECT
public:
    ActiveProductWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // A new window in the main area showing the list.
    static ActiveProductWindow* open(EngineContext& context, MainFrame& frame, const ActiveProductList& list);

    void load(const ActiveProductList& list);

    void cmdSearch_Click();
    void cmdListAll_Click();
    void cmdCancel_Click();
    // A click on a row: a variety's cell shows the "..." button, a product's none.
    void vsfg_Click(int row, int col);
    // The "..." button: the comparison of the row's variety.
    void vsfg_CellButtonClick(int row, int col);

private:
    void listAgain(const QString& searchText, const QString& procedure);

    MainFrame& frame_;
    QLineEdit* search_;  // "txtSearch"
    FlexGrid* grid_;     // "vsfg"
    QWidget* cellButton_ = nullptr;
};
