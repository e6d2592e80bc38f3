#pragma once

#include "engine/queries/outlet_weights.h"
#include "ui/shared/child_window.h"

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
// with a weight, grouped by weights area with the areas folded. A new total typed into
// an area's "Allocate Wt" is spread in equal shares over its outlets; "Update" writes
// every listed outlet's weight at the chosen weight date. Each start opens a new window.
class AreaWeightWindow : public ChildWindow {
    Q_OBJECT
public:
    AreaWeightWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modItemWeight.LoadAreaWeightDistribution: a new window on the outlet weights, or
    // the message that there is none (null then).
    static AreaWeightWindow* LoadAreaWeightDistribution(EngineContext& context, MainFrame& frame);

    void fg_Click(int row, int col);
    void fg_AfterEdit(int row, int col);
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void busyChanged(bool busy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillDates(const QList<QDate>& dates);
    void fillGrid(const std::vector<AreaWeightRow>& rows);
    // The records Update writes: every row's weight, with what the window read of it.
    QList<RecordWrite> rowWrites() const;
    // Writes every row's weight at the date; false when one failed or a record changed
    // after the check (said so).
    bool updateRows(const QDate& weightDate, const QList<RecordWrite>& checked);

    MainFrame& frame_;
    OutletWeightsRead read_;  // what the window read of the weights Update writes
    QGroupBox* gridFrame_;    // "Frame1"
    QComboBox* date_;         // "cmbDate"
    FlexGrid* grid_;          // "fg"
    QPushButton* update_;     // "cmdSave"
    QPushButton* cancel_;     // "cmdCancel"
};
