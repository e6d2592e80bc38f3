#pragma once

#include "engine/store/query_result.h"
#include "engine/store/reference_lists.h"
#include "ui/shared/child_window.h"
#include "ui/weights/item_weight_sheets.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

// "Generate Spreadsheet Template for Weights Uplaod" ("frmWeightTemp"): the items of one
// level of the classification and the areas, each with a tick; "Generate" writes the
// upload template of the ticked ones into the worksheet window. Each opening makes a new
// window.
// The area grid's columns (the description hidden) and the classification grid's (the
// four fields of a classification level, then a spare column).
namespace WeightTemplateAreaCol {
enum : int { Code = 0, Desc, Count };
}
namespace WeightTemplateItemCol {
enum : int { Code = 0, Coicop, Level, Desc, Count = 5 };
}

class WeightTemplateWindow : public ChildWindow {
    Q_OBJECT
public:
    WeightTemplateWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modItemWeight.ShowItemWeightTemplate: a new template window at level 5 with every
    // item and area ticked; with no area defined it offers the area list instead.
    // Failing reads are raised.
    static WeightTemplateWindow* ShowItemWeightTemplate(EngineContext& context, MainFrame& frame);

    // modItemWeight.LoadCoicopGrid: the classification rows (OCode, Ccode, Digit,
    // OTitle) into the grid, each ticked, with the frame caption; with no rows the
    // window's caption says so and the grid keeps its header.
    void LoadCoicopGrid(const QueryResult& rows);

    void cmbDigit_Click();
    void cmdOK_Click();
    void cmdRefresh_Click();
    void cmdAddArea_Click();
    void cmdCancel_Click();

    // The ticked items and areas, in grid order.
    QList<ItemWeightSheets::TemplateItem> chosenItems() const;
    QStringList chosenAreas() const;

private:
    void loadAreas(const QList<AreaRow>& areas);
    void readClassification();

    MainFrame& frame_;
    QComboBox* levelList_;
    QCheckBox* mixedLevels_;
    QGroupBox* itemFrame_;
    FlexGrid* items_;
    FlexGrid* areas_;
    QPushButton* generate_;
    QPushButton* refresh_;
    QPushButton* addArea_;
    QPushButton* cancel_;
    QueryResult rows_;  // the window's classification rows
};
