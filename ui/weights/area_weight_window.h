#pragma once

#include "engine/queries/outlet_weights.h"
#include "engine/weights/outlet_weight_update.h"
#include "ui/shared/child_window.h"
#include "ui/shared/refused_value.h"

#include <QVariantList>
#include <vector>

class FlexGrid;
class MainFrame;
class QComboBox;
class QGroupBox;
class QPushButton;
struct AreaWeightRow;

// The columns of the outlet weights grid; the serial number is hidden.
namespace AreaWeightCol {
enum : int { Allocate = 0, Area, Desc, AreaWeight, EstID, Status, EstName, Share, Weight, EstSN, Count };
}

// "Update Outlet Weight Using Regional Census Data" ("frmReSetWeight"): every outlet
// with a weight at the chosen weight date (its row there, else its latest before it),
// grouped by weights area with the areas folded. A new total typed into an area's
// "Allocate Wt" is spread in equal shares over its outlets; "Update" writes at that date
// what the window shows: the outlets allocated, those whose weight it shows from an
// earlier date, and those held twice there (made one). No row of another date changes.
// Each start opens a new window.
class AreaWeightWindow : public ChildWindow {
    Q_OBJECT
public:
    AreaWeightWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modItemWeight.LoadAreaWeightDistribution: a new window on the outlet weights, or
    // the message that there is none (null then).
    static AreaWeightWindow* LoadAreaWeightDistribution(EngineContext& context, MainFrame& frame);

    void fg_Click(int row, int col);
    void fg_AfterEdit(int row, int col);
    // A weight date picked or typed: the outlets' weights at it, the allocations typed kept.
    void cmbDate_Change();
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void busyChanged(bool busy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillDates(const QList<QDate>& dates);
    void fillGrid(const std::vector<AreaWeightRow>& rows);
    // Reads and shows the outlets' weights at the date; the areas allocated keep their
    // allocation, spread over their outlets at that date.
    void showWeightsAt(const QDate& date);
    // Spreads the number in an area row's "Allocate Wt" over the area's outlets.
    void allocate(int row);
    // The weights as loaded: Update leaves out an outlet shown as stored at the date.
    void rememberShown();
    // The outlets Update writes at the date, with what the window read of them.
    OutletWeightUpdate rowsChanged(const QDate& weightDate) const;
    // Writes them; false when one failed or a record changed after the check (said so).
    bool updateRows(const OutletWeightUpdate& update);

    MainFrame& frame_;
    OutletWeightsRead read_;  // what the window read of the weights Update writes, and at which date
    QVariantList shown_;      // the weight of each row as loaded
    RefusedValues refused_;
    QGroupBox* gridFrame_;  // "Frame1"
    QComboBox* date_;       // "cmbDate"
    FlexGrid* grid_;        // "fg"
    QPushButton* update_;   // "cmdSave"
    QPushButton* cancel_;   // "cmdCancel"
};
