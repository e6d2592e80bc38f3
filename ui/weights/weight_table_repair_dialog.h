#pragma once

#include <QDialog>
#include <QStringList>

class FlexGrid;
class QLabel;
class QPushButton;
struct EngineContext;

// "frmFixWeights", "Repair Weight Table": deletes the product and variety weights of the
// weight dates the user ticks (the outlet weights stay). No command opens it; whoever
// does fills it first with fillWithProductWeightDates().
class WeightTableRepairDialog : public QDialog {
    Q_OBJECT
public:
    WeightTableRepairDialog(const EngineContext& context, QWidget* parent = nullptr);

    // A new window on the dates of the product weights, shown beside the others.
    static WeightTableRepairDialog* open(const EngineContext& context, QWidget* parent = nullptr);

    // One unticked row per date of the product weights under the heading; false when
    // they could not be read (reported).
    bool fillWithProductWeightDates();

    void fg_Click(int row, int col);
    void cmdDelete_Click();
    void cmdCancel_Click();

private:
    QStringList tickedDates() const;
    // Deletes the product weights of each date; at the first that fails the user is told
    // and the window closes: false then.
    bool deleteDates(const QStringList& dates);

    const EngineContext& context_;
    QLabel* message_;  // "lblMessage"
    FlexGrid* grid_;   // "fg"
    QPushButton* delete_;
    QPushButton* cancel_;
};
