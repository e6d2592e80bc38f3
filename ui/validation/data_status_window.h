#pragma once

#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"

#include <QPair>
#include <vector>

class FlexGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct DataStatusPeriod;
struct DataStatusRow;
struct EngineContext;

// The columns of the status grid ("flex"); the outlet's serial number is hidden.
namespace DataStatusCol {
enum : int { OutletID = 0, Status, Area, District, OutletName, BaseMonth, CurrentMonth, PreviousMonth, EstSN, Count };
}

// "frmDiveIndicator" ("Data Status"): for every outlet with variety prices, whether its
// prices of the base, current and previous month are there, with the outlet's status
// picture; a cell button opens the outlet's prices (outlet ID) or its outlet window
// (status, area). One window at a time, opened maximised.
class DataStatusWindow
    : public ChildWindow
    , public NoteSource {
    Q_OBJECT
public:
    DataStatusWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modZORVMain.LoadDiveIndicator: asks for the period (unless the window's own
    // Refresh or Change chose it: from then on the stored months are taken without
    // asking, until another chooser is used), then fills the window. Errors reach the
    // caller.
    static void LoadDiveIndicator(EngineContext& context, MainFrame& frame);
    // The menu's entry: LoadDiveIndicator with its errors reported.
    static void MnuchkData(EngineContext& context, MainFrame& frame);
    // Whether the loader takes the stored months without asking (the chooser result 9).
    static bool periodChosen();
    static void setPeriodChosen(bool chosen);

    void Command1_Click();  // "Refresh"
    void cmdChange_Click();
    void cmdCancel_Click();
    // The cell button of a data row's cell in column 0, 1 or 2.
    void flex_CellButtonClick(int row, int col);

    // "Edit Notes": the outlet of the selected row.
    NoteTarget noteTarget(int kind) const override;

protected:
    void busyChanged(bool busy) override;

private:
    static DataStatusWindow* openWindow();
    void showPeriod(const DataStatusPeriod& period);
    void showNoPriceData();
    void showRows(const std::vector<DataStatusRow>& rows, const DataStatusPeriod& period);
    void flex_Click(int row, int col);
    void flex_MouseMove(int row);
    void reportReload(const AppError& error, const QString& procedure);

    MainFrame& frame_;
    int lastRow_ = 0;  // the row the selection follows the mouse to
    QLineEdit* baseDate_;
    QLineEdit* currentDate_;
    QPushButton* change_;
    QPushButton* refresh_;
    QPushButton* cancel_;
    QGroupBox* gridFrame_;
    FlexGrid* grid_;
    QPair<int, int> buttonCell_{-1, -1};  // the cell that shows the cell button
};
