#pragma once

#include "ui/shared/child_window.h"
#include "ui/shared/grid_hosts.h"
#include "ui/shared/note_source.h"

#include <vector>

class FlexGrid;
class QGroupBox;
class QLabel;
class QPushButton;
struct DataCheckError;
struct EngineContext;

// The columns of the error grid ("flex"); the outlet's serial number is hidden.
namespace DataCheckCol {
enum : int { OutletID = 0, OutletName, Code, ErrorType, Remedy, EstSN, Count };
}

// "frmDataChecker": the errors the pre-compile data check found, each with its remedy,
// one window at a time. A double click opens the outlet window on the rows of the
// outlet rules and the outlet's products on the others.
class DataCheckWindow
    : public ChildWindow
    , public NoteSource
    , public GridMenuCommands {
    Q_OBJECT
public:
    DataCheckWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modZORVMain.CheckData: runs the check and shows what it found in the window
    // (opened when it is not), or says that nothing was found and closes the window.
    // A check the user stopped from its progress display leaves every window as it was
    // and says nothing. Errors of the check reach the caller; nothing is loaded then.
    static void CheckData(EngineContext& context, MainFrame& frame);

    void cmdRefresh_Click();
    void Command1_Click();  // "Cancel"
    void flex_DblClick(int row);

    // "Edit Notes": the outlet of the selected row.
    NoteTarget noteTarget(int kind) const override;
    // The grid menu's "Refresh": the check again, into this window.
    void refreshFromGridMenu() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static DataCheckWindow* openWindow();
    void showErrors(const std::vector<DataCheckError>& errors);
    void showNothingFound();

    MainFrame& frame_;
    QGroupBox* frame1_;
    QPushButton* refresh_;
    QPushButton* cancel_;
    QLabel* label1_;
    FlexGrid* grid_;
};
