#pragma once

#include "engine/validation/price_comparison.h"
#include "ui/shared/child_window.h"
#include "ui/shared/refused_value.h"

#include <optional>

class FlexGrid;
class MainFrame;
class QLabel;
class QLineEdit;

// The columns of the comparison grid ("vsfg"): the row numbers, then the table's fields
// one column to the right (its outlet number, name and the twelve months), under the
// column letters A, B, ...
namespace ComparisonCol {
enum : int { RowNumber = 0, EstSN, OutletName, January, Count = ComparisonSheet::kFieldCount + 1 };
static_assert(January == ComparisonSheet::kFirstMonthField + 1);
}  // namespace ComparisonCol

// "Cross Outlet Price Comparison" ("frmPriceComparison"): the prices of one variety in
// every outlet that carries it, month by month over a calendar year, the rises beyond a
// threshold highlighted; the user corrects prices in the grid and saves them. Each
// window keeps its own unsaved changes; several can be open.
class PriceComparisonWindow : public ChildWindow {
    Q_OBJECT
public:
    PriceComparisonWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modZORVMain.LoadPriceComparison: asks for the year until one holds prices of the
    // variety, then opens a new window on them, highlighted at the box's threshold.
    // Nothing opens after Cancel; a database failure goes to the error reporter.
    static PriceComparisonWindow* LoadPriceComparison(EngineContext& context, MainFrame& frame, const QString& code,
                                                      const QString& desc);

    void load(const ComparisonSheet& sheet);
    // modZORVMain.HighlightComparison: the month-to-month rises at or above the threshold
    // (a fraction: 0.2 for 20 %) red and bold on yellow, the other tested months plain.
    void HighlightComparison(double threshold);

    // Enter in the threshold box: highlights again at its percentage.
    void txtThreshholder_Enter();
    // Another year of the same variety, in a new window.
    void cmdChange_Click();
    // Writes the edited prices; true when every edit was written. A cell that cannot be
    // read is named and nothing is written; prices changed in the database since they
    // were read are asked about first.
    bool cmdSave_Click();
    void cmdCancel_Click();

    // Unsaved changes in this window.
    bool dirty() const { return sheet_ && sheet_->dirty(); }
    bool hasUnsavedChanges() const override { return dirty(); }

protected:
    void busyChanged(bool busy) override;
    UserPrompts::Box unsavedChangesQuestion() const override;
    bool saveBeforeClosing() override { return cmdSave_Click(); }

private:
    void vsfg_Click(int row, int col);
    void vsfg_CellEdit(int row, int col);
    // The prices as stored now, in place of the window's edits.
    void showStoredPrices();
    // After a save: cells written (and never edited) lose the edit's yellow.
    void clearWrittenCells();

    MainFrame& frame_;
    QLabel* code_;          // "lblCode"
    QLabel* desc_;          // "lblDesc"
    QLabel* year_;          // "lblYear"
    QLineEdit* threshold_;  // "txtThreshholder"
    FlexGrid* grid_;        // "vsfg"
    std::optional<ComparisonSheet> sheet_;
    bool painting_ = false;  // the window itself changes cells: no user edit
    RefusedValues refused_;
};
