#pragma once

#include <QDate>
#include <QDialog>

class MonthPicker;

// "frmDateSetter": the compilation months kept in the settings, base and current month,
// with the previous month following the current one. Shown modally by its callers.
class CompilationDateDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the stored months; today decides the months proposed when none is stored.
    explicit CompilationDateDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // 1 after OK, 0 after Cancel; -1 while open and after the close box (callers then
    // keep the answer they had).
    int selectMode() const { return selectMode_; }
    // The months the pickers hold: as loaded, or as chosen.
    QDate baseMonth() const;
    QDate currentMonth() const;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void DTPicker2_Change();

    MonthPicker* base_;      // "DTPicker1"
    MonthPicker* current_;   // "DTPicker2"
    MonthPicker* previous_;  // "DTPicker3", follows the current month
    int selectMode_ = -1;
};
