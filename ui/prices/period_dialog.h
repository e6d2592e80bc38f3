#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class MonthPicker;

// "frmSelPeriod": asks for the first month and the number of months of a price workbook.
// OK keeps them for the caller; Cancel and the close box leave none.
class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // The longest month list a price workbook can hold (columns J to Z).
    static constexpr int MaxPeriods = 17;

    // Proposes the month that held the day 120 days before today, and three months.
    explicit PeriodDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // True unless the user confirmed with OK.
    bool cancelled() const { return cancelled_; }
    // The months confirmed with OK: the first month and how many; 0 and no date before.
    int periodCount() const { return periodCount_; }
    QDate startPeriod() const { return startPeriod_; }

    void cmdOK_Click();
    void Command1_Click();

private:
    MonthPicker* start_;  // "DTPicker1"
    QComboBox* periods_;  // "cmbPeriod"
    bool cancelled_ = true;
    int periodCount_ = 0;
    QDate startPeriod_;
};
