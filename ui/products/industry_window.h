#pragma once

#include "ui/shared/child_window.h"

class FlexGrid;
class MainFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QueryResult;

// The columns of the industry list ("fg").
namespace IndustryCol {
enum : int { Code = 0, Desc, Count };
}

// "Select an Industry" ("frmSelectInd"): the industry classification (ISIC) listed whole
// or searched by word. Opened for review beside "Review Coding System"; a pick applies
// nothing, as no part of the system takes an industry code from it. One at a time.
class IndustryWindow : public ChildWindow {
    Q_OBJECT
public:
    IndustryWindow(EngineContext& context, QWidget* parent = nullptr);

    // The one window in the main area, loaded when none is open.
    static IndustryWindow* open(EngineContext& context, MainFrame& frame);

    void Form_Load();
    void cmdListAll_Click();
    void cmdSearch_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CheckResult(const QueryResult& result);
    void PopGrid(const QueryResult& result);

    QGroupBox* searchFrame_;
    QLineEdit* search_;
    QGroupBox* listFrame_;
    FlexGrid* grid_;
};
