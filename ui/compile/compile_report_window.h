#pragma once

#include "engine/compile/compile_request.h"
#include "engine/compile/report_table.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/routed_window.h"

#include <QString>
#include <memory>
#include <optional>

class FlexGrid;
class GridPrintDocument;
class GridPrintPreview;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;

// The report of one compilation ("frmReport"): its months, method and formula, a level
// filter, and the grid of its rows coloured by level with the imputed values in red.
// Every window keeps its own compilation: the filter, the exports and "Save to DB"
// work on it alone.
class CompileReportWindow
    : public ChildWindow
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    explicit CompileReportWindow(EngineContext& context, QWidget* parent = nullptr);
    ~CompileReportWindow() override;

    // Fills the window with a new result: labels, members, level list "8", all rows.
    // "Save to DB" asks whether to store the imputed prices only when the compilation
    // was not made with two-step imputation: the request says, else the setting.
    void gReport(ReportTable report, const CompileRequest& request);
    void gReport(ReportTable report, const QString& bMonth, const QString& pMonth, const QString& cMonth,
                 int compileMethod, int imputeFormula);

    // Its compilation.
    QString gbMonth, gpMonth, gcMonth;
    QString gCompilationMethod, gImputeFormula;  // codes as text
    const ReportTable& report() const { return report_; }
    const ReportTable& shownRows() const { return filtered_ ? *filtered_ : report_; }

    // Commands.
    void cmbLevel_Click();
    // In the grid: lays the report out on pages (with the progress window and Cancel)
    // and shows them; in the preview: asks for the printer and prints.
    void cmdPrint_Click();
    void printDocument();  // prints the preview's document as it stands
    void cmdExcel_Click();
    void cmdSaveHTML_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void lblOpenXLS_Click();

    bool previewShowing() const;
    // The heading printed above the grid.
    QString printHeading() const;
    // Where the report prints when there is no printer, and where its page goes.
    static QString pdfFile();
    static QString htmlFile();

    // "Print" prints the grid; "Edit Notes" takes the outlet of its selected row.
    const FlexGrid* printedGrid() const override;
    QList<int> printedRowLabels() const override;
    NoteTarget noteTarget(int kind) const override;

protected:
    void busyChanged(bool busy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the rows down to a level, or every row (none given).
    void loadGrid(std::optional<ReportTable> filtered);
    // Back to the grid: the preview and its document go, and their memory with them.
    void closePreview();

    ReportTable report_;
    std::optional<ReportTable> filtered_;  // the rows shown when not all are
    bool twoStep_ = false;                 // the compilation imputed in two steps
    QLabel* shortTermPeriod_;
    QLabel* longTermPeriod_;
    QLabel* formulaMethod_;
    QLabel* runAt_;
    QLabel* userId_;
    QLabel* computerName_;
    QComboBox* level_;
    QList<QPushButton*> commands_;
    QLabel* openExcel_;
    QGroupBox* gridFrame_;
    FlexGrid* grid_;
    GridPrintPreview* preview_ = nullptr;
    std::unique_ptr<GridPrintDocument> document_;
    std::unique_ptr<QPrinter> printer_;
    QString heading_;
};
