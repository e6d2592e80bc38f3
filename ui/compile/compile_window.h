#pragma once

#include "engine/compile/compilation_run.h"
#include "engine/compile/compile_request.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/routed_window.h"

#include <QDate>
#include <QList>
#include <QVariant>

class FlexGrid;
class MainFrame;
class QCheckBox;
class QComboBox;
class MonthPicker;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "Collect Compilation Information" ("frmCompile1"): the months, method, formula and
// options of a compilation; previews the price chains, downloads them to a workbook,
// and compiles, opening a report window in the main area on each result. There is one
// such window at a time.
class CompileWindow
    : public ChildWindow
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    CompileWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~CompileWindow() override;

    // The one window in the main area: the open one comes to the front, else a new one
    // is shown and loaded.
    static CompileWindow* open(EngineContext& context, MainFrame& frame);
    // "Two-Step Imputation" of the open window; while none is open, the setting chk2Step.
    static bool twoStepImputation();

    void Form_Load();
    void cmdOK_Click();       // Preview
    void cmdCompile_Click();  // Compile
    // The end of a run: a report window on its result, or the user told there was no data.
    void presentOutcome(CompilationOutcome outcome, const CompileRequest& request);
    // Empties the preview: its grid, data set and download (the database changed).
    void clearPreview();
    void cmdExcel_Click();     // Download
    void cmdValidate_Click();  // Detect Outliers
    void cmdCancel_Click();
    void lblOpenXLS_Click();

    // The months as the engine takes them, "MM/yyyy".
    QString baseMonth() const;
    QString prevMonth() const;
    QString currMonth() const;
    // The request the window's choices make.
    CompileRequest request() const;

    // The preview data set: row 0 the months under the price headings, then one row per
    // price-chain row; twelve fields a row.
    const QList<QVariantList>& OutPutDataSet() const { return dataSet_; }

    // "Print" prints the grid; "Edit Notes" takes the outlet of its selected row.
    const FlexGrid* printedGrid() const override;
    QList<int> printedRowLabels() const override;
    NoteTarget noteTarget(int kind) const override;

protected:
    void busyChanged(bool busy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadChoices();
    void setMonths(const QDate& base, const QDate& curr);
    void setStatus(const QString& text);
    // The stages the price-chain builders go through, told over the preview as they run.
    BuildCaption buildCaption();
    // By region the months hold no price row: the box, and nothing more.
    void showNoPriceData();
    void DTPicker3_Change();
    void DTPicker2_Change();
    void saveMonths();
    // Every month box shows a month; else the user is told which does not.
    bool monthsShown() const;
    // The menus of the main window while a compilation or report window is open; a
    // report window edits too.
    void enableReportMenus(bool edit);

    MainFrame& frame_;
    QComboBox* weightDate_;
    MonthPicker* baseMonth_;
    MonthPicker* prevMonth_;
    MonthPicker* currMonth_;
    QRadioButton* byProduct_;
    QRadioButton* byRegion_;
    QRadioButton* byOutlet_;
    QCheckBox* includeImputed_;
    QRadioButton* jevonsLaspeyres_;
    QRadioButton* jevonsGeoLaspeyres_;
    QRadioButton* dutotLaspeyres_;
    QCheckBox* twoStageIndex_;
    QCheckBox* twoStep_;
    QLabel* openExcel_;
    QPushButton* preview_;
    QPushButton* compile_;
    QPushButton* download_;
    QPushButton* detectOutliers_;
    QPushButton* cancel_;
    QGroupBox* gridFrame_;
    FlexGrid* grid_;
    QList<QVariantList> dataSet_;
    bool keepingMonths_ = false;
};
