#pragma once

#include "engine/compile/compilation_run.h"
#include "engine/compile/compile_request.h"
#include "engine/store/engine_context.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class frmReport;

// "Collect Compilation Information": the months, method, formula and options of a
// compilation; previews the price chains, downloads them to a workbook, and compiles,
// opening a report window on each result. There is one such window at a time.
class frmCompile1 : public QWidget {
    Q_OBJECT
public:
    explicit frmCompile1(const EngineContext& context = EngineContext::global(), QWidget* parent = nullptr);
    ~frmCompile1() override;

    // The open window, or null.
    static frmCompile1* instance();
    // "Two-Step Imputation" of the open window; while none is open, the setting chk2Step.
    static bool twoStepImputation();

    // Where new report windows go (the program puts them in its main window).
    std::function<void(frmReport*)> showReport;

    void Form_Load();
    void cmdOK_Click();       // Preview
    void cmdCompile_Click();  // Compile
    // The end of a run: a report window on its result, or the user told there was no data.
    void presentOutcome(const CompilationOutcome& outcome, const CompileRequest& request);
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

    // Controls, by the names the other windows and the tests use.
    FlexGrid* fg() const { return grid_; }
    QGroupBox* Frame3() const { return frame3_; }
    QDateEdit* DTPicker1() const { return base_; }
    QDateEdit* DTPicker2() const { return prev_; }
    QDateEdit* DTPicker3() const { return curr_; }
    QComboBox* cmbWeightDate() const { return weightDate_; }
    QRadioButton* option(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QLabel* lblOpenXLS() const { return openXls_; }
    bool busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadChoices();
    void setMonths(const QDate& base, const QDate& curr);
    void setBusy(bool busy);
    void setStatus(const QString& text);
    void setUpPreviewGrid();
    void DTPicker3_Change();
    void DTPicker2_Change();
    void saveMonths();

    const EngineContext& context_;
    QComboBox* weightDate_;
    QDateEdit* base_;
    QDateEdit* prev_;
    QDateEdit* curr_;
    QGroupBox* frame3_;
    FlexGrid* grid_;
    QLabel* openXls_;
    QList<QVariantList> dataSet_;
    bool busy_ = false;
    bool keepingMonths_ = false;
};
