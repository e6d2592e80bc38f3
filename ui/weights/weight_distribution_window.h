#pragma once

#include "engine/queries/distribution_read.h"
#include "engine/queries/distribution_save.h"
#include "engine/store/reference_lists.h"
#include "ui/shared/child_window.h"
#include "ui/shared/refused_value.h"

class FlexGrid;
class MainFrame;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
struct DistributionRow;

// The columns of the distribution grid. IsProd (empty on item rows, True or False below
// them) and the serial number are hidden.
namespace WeightDistributionCol {
enum : int { Outlet = 0, Code, Desc, IsProd, Weight, Share, EstSN, Count };
}

// "Item Weights Distribution by Area" ("frmWtDist"): an area's item weights, each with
// the product and variety weights below it, as a tree. A weight typed into an item row
// is spread equally over the varieties below it and summed into their products; a
// share or a product or variety weight changes its own cell. Save writes every row
// back. One window at a time.
class WeightDistributionWindow : public ChildWindow {
    Q_OBJECT
public:
    WeightDistributionWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // The one window in the main area (modItemWeight.ShowWeightDistribution).
    static WeightDistributionWindow* open(EngineContext& context, MainFrame& frame);

    void Form_Load();
    void cmbArea_Click();
    // Loads the area's distribution into the grid; false when the area has no item
    // weight (the grid keeps what it showed). A cancelled load leaves the grid too.
    bool LoadWeightDistByArea(const QString& areaCode);

    void fg_Click(int row, int col);
    void fg_AfterEdit(int row, int col);
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdAreaWeight_Click();

protected:
    void busyChanged(bool busy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillGrid(const std::vector<DistributionRow>& rows);
    bool isItemRow(int row) const;
    bool isVarietyRow(int row) const;
    bool isProductRow(int row) const;
    // Spreads an item's value over the varieties below it, up to the next item row,
    // and gives each product there the sum of its varieties.
    void spreadItemWeight(int itemRow, double value);
    // The weights and shares as loaded or last saved, at their date: Save writes the
    // rows whose cells differ, or all of them at another date.
    void rememberShown(const QDate& date);
    // The rows Save writes at the weight date, with what the window read of them.
    DistributionSave rowsChanged(const QDate& weightDate) const;
    // Writes them; false when a row failed or a record changed after the check (said so).
    bool saveRows(DistributionSave& save);

    QList<AreaRow> areas_;
    QComboBox* area_;          // "cmbArea"
    QLabel* areaDesc_;         // "lblArea"
    QGroupBox* gridFrame_;     // "Frame2"
    FlexGrid* grid_;           // "fg"
    QPushButton* areaWeight_;  // "cmdAreaWeight"
    QPushButton* save_;        // "cmdSave"
    QPushButton* cancel_;      // "cmdCancel"
    QString loadedArea_;       // the area the grid shows
    RefusedValues refused_;
    DistributionRead read_;  // what the window read of the weights Save writes
    QList<std::pair<std::optional<double>, std::optional<double>>> shown_;  // weight and share by row
    QDate shownDate_;
};
