#pragma once

#include "engine/validation/outlier_detection.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <optional>

class FlexGrid;
class MainFrame;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;

// The columns of the result grid ("fg"): ID to Z-Score shown, the rest hidden.
namespace OutlierCol {
enum : int { Id = 0, Code, PrevPrice, CurrPrice, Stpr, ZScore, Mark, EstSN, PrevFlag, CurrFlag, Count };
}

// "Data Validation - Detection of Outliers" ("frmStats"): the short-term price relatives
// of a compilation preview by the z-score, box-plot or log-normal method, with or
// without imputed prices; the statistics, the rows with their z-scores and the outliers
// marked. Each window keeps the data set it was given; several can be open. The notes
// editor gets the outlet of the selected row.
class OutlierWindow
    : public ChildWindow
    , public NoteSource {
    Q_OBJECT
public:
    OutlierWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // A new window in the main area, maximised, detecting on a preview data set.
    static OutlierWindow* open(EngineContext& context, MainFrame& frame, const QList<QVariantList>& dataSet);

    // Keeps the data set and detects on it with the options chosen; an empty one
    // changes nothing. Too few rows with both prices close the window.
    void FindOutliers(const QList<QVariantList>& InputData);
    // Detects again on the data set kept.
    void cmdCalculate_Click();
    // Marks the rows whose z-score, as the grid now holds it, reaches the chosen
    // threshold (z-score and log-normal methods).
    void cmbS_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    // The result grid, its columns as OutlierCol.
    FlexGrid* resultGrid() const { return results_; }

    // The outlet and code of the selected row; no outlet on a row without one.
    NoteTarget noteTarget(int kind) const override;

private:
    OutlierOptions options() const;
    void detect(const std::function<std::optional<OutlierRun>()>& run);
    void showRun(const OutlierRun& run);
    void fillStatistics(const OutlierStatistics& stats);
    void fillResults(const OutlierRun& run);
    // Every data row black on white, odd rows grey, the relatives blue; then the marks.
    // The marks of the threshold chosen, on the z-scores the grid holds now.
    void markByThreshold();
    void paintMarks(const OutlierMarks& marks);
    void markImputedPrices(const OutlierRun& run);
    void methodChosen(bool thresholds);

    QRadioButton* zScore_;     // "optZ"
    QRadioButton* boxPlot_;    // "optBoxPlot"
    QRadioButton* logNormal_;  // "optLogNormal"
    QRadioButton* include_;    // "optIncl"
    QRadioButton* exclude_;    // "optExcl"
    QComboBox* threshold_;     // "cmbS"
    QList<QToolButton*> helpImages_;
    FlexGrid* statistics_;    // "fg2"
    QGroupBox* resultFrame_;  // "Frame2"
    FlexGrid* results_;       // "fg"
    QPushButton* calculate_;
    OutlierSession session_;
    bool shown_ = false;  // a detection has filled the grids
};
