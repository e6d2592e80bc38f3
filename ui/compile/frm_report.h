#pragma once

#include "engine/compile/report_table.h"
#include "engine/store/engine_context.h"

#include <QString>
#include <QWidget>
#include <memory>

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The report of one compilation: its months, method and formula, a level filter, and
// the grid of its rows coloured by level with the imputed values in red. Every window
// keeps its own compilation: the filter, the exports and "Save to DB" work on it alone.
class frmReport : public QWidget {
    Q_OBJECT
public:
    explicit frmReport(const EngineContext& context = EngineContext::global(), QWidget* parent = nullptr);
    ~frmReport() override;

    // Fills the window with a new result: labels, members, level list "8", all rows.
    void gReport(const ReportTable& report, const QString& bMonth, const QString& pMonth, const QString& cMonth,
                 int compileMethod, int imputeFormula);

    // Its compilation.
    QString gbMonth, gpMonth, gcMonth;
    QString gCompilationMethod, gImputeFormula;  // codes as text
    const std::vector<ImputedFlags>& gFlag() const { return report_.flags; }
    const ReportTable& report() const { return report_; }
    const ReportTable& shownRows() const { return shown_; }

    // Commands.
    void cmbLevel_Click();
    void cmdPrint_Click();
    void printDocument();  // prints the preview's document as it stands
    void cmdExcel_Click();
    void cmdSaveHTML_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void lblOpenXLS_Click();

    // Controls other windows and the tests read.
    FlexGrid* fgR() const { return grid_; }
    QComboBox* cmbLevel() const { return level_; }
    QGroupBox* Frame2() const { return gridFrame_; }
    QPrintPreviewWidget* vp() const { return preview_; }
    QLabel* lblOpenXLS() const { return openXls_; }
    QLabel* label(const QString& name) const;
    QPushButton* button(const QString& name) const;
    bool previewShowing() const;
    // The heading printed above the grid.
    QString printHeading() const;
    // Where the report prints when there is no printer, and where its page goes.
    static QString pdfFile();
    static QString htmlFile();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadGrid(const ReportTable& rows);
    void setBusy(bool busy);
    void closeWindow();
    bool twoStepTicked() const;

    const EngineContext& context_;
    ReportTable report_;
    ReportTable shown_;
    FlexGrid* grid_;
    QGroupBox* gridFrame_;
    QComboBox* level_;
    QLabel* openXls_;
    QPrintPreviewWidget* preview_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QString heading_;
    bool busy_ = false;
};
