#pragma once

#include "ui/compile/time_series_rows.h"
#include "ui/shared/child_window.h"
#include "ui/shared/deflator_report.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QVariant>
#include <memory>
#include <optional>

class FlexGrid;
class GridPrintDocument;
class GridPrintPreview;
class MainFrame;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;

// "Time Series Report Generator" ("frmFRpt"): the stored compilations of many months as
// one table, one row per area, code and outlet and one column per month, for the
// contents, method, formula and descriptive columns chosen; previews it in its grid,
// prints it through a print preview and exports it to a workbook or an HTML page. The
// price history editor uses it to choose a deflating index (FormState 9). There is one
// such window at a time.
class TimeSeriesReportWindow
    : public ChildWindow
    , public DeflatorReport {
    Q_OBJECT
public:
    TimeSeriesReportWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~TimeSeriesReportWindow() override;

    // The one window in the main area, maximised: the open one comes to the front, else
    // a new one is shown and loaded. A database error of the loading is raised.
    static TimeSeriesReportWindow* open(EngineContext& context, MainFrame& frame);

    // Fills the choices: the stored months, the number of periods, and the formula and
    // method of the settings DefaultImpute and DefaultCompile. A database error is raised.
    void Form_Load();
    // modZORVMain.BuildTSR on the window's choices.
    void cmdPreview_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void imgExcel_Click();

    bool previewShowing() const;
    // True while the grid shows a report that a Preview built.
    bool reportShown() const { return shown_.has_value(); }
    // The six heading lines printed above the report.
    QString printHeading() const;
    // The report grid, which the deflator pick reads too.
    FlexGrid& flex() const override { return *grid_; }
    void closeWindow() override { ChildWindow::closeWindow(); }
    void onDeflatorSelected(std::function<void()> picked) override;
    // Where the report prints when there is no printer, and where its page goes.
    static QString pdfFile();
    static QString htmlFile();

signals:
    // "Select as Deflator" was chosen on the grid's pop-up menu while FormState is 9.
    void deflatorSelected();

protected:
    void busyChanged(bool busy) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The choices of the option buttons and boxes.
    TimeSeriesChoices buttonChoices() const;
    // All choices, with the start and the number of months when they can be read (else a
    // message has been shown and nothing is returned).
    std::optional<TimeSeriesChoices> readChoices() const;
    QDate startDate() const;
    void showFailure();
    // The grid shows no report, and nothing can be printed or exported from it.
    void clearReport();
    void hidePrintPreview();
    // Prints the laid-out pages on the printer chosen, with progress.
    void printDocument();
    void exportWorkbook();
    void exportPage();
    // Right button over the grid: the row turns red (the one turned red before gets its
    // own colours back), and in deflator mode the pop-up menu opens on it.
    void flex_HighlightSelection(int row);
    QMenu* flex_MouseDown(int row);
    void forgetHighlight();

    QRadioButton* index_;
    QRadioButton* shortTermRelative_;
    QRadioButton* updatedWeight_;
    QRadioButton* byProduct_;
    QRadioButton* byRegion_;
    QRadioButton* byOutlet_;
    QRadioButton* jevonsLaspeyres_;
    QRadioButton* jevonsGeoLaspeyres_;
    QRadioButton* dutotLaspeyres_;
    QCheckBox* areaColumn_;
    QCheckBox* levelColumn_;
    QCheckBox* codeColumn_;
    QCheckBox* descColumn_;
    QComboBox* startDate_;
    QComboBox* periods_;
    QRadioButton* toExcel_;
    QRadioButton* toHtml_;
    QPushButton* preview_;
    QPushButton* print_;
    QPushButton* export_;
    QPushButton* cancel_;
    QToolButton* openWorkbook_;
    QGroupBox* reportFrame_;
    FlexGrid* grid_;
    GridPrintPreview* printPreview_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<GridPrintDocument> document_;  // the pages the print preview shows
    QMenu* popupMenu_;
    QAction* selectAsDeflator_;

    QList<QDate> storedMonths_;
    std::optional<TimeSeriesChoices> shown_;  // the choices of the report in the grid
    QString heading_;
    QString workbook_;                                         // the workbook this window wrote last
    QList<QPair<QPersistentModelIndex, QColor>> highlighted_;  // cells turned red, with their own background
};
