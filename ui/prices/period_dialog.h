#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class MonthPicker;

// The months a workbook of prices covers, chosen in the period window: the first month
// and how many. Kept for the next window that asks.
int& gPeriodCount();
QDate& gStartPeriod();

// "frmSelPeriod": asks for the first month and the number of months of a price workbook.
// OK stores them in gPeriodCount and gStartPeriod; Cancel and the close box leave them.
class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // The longest month list a price workbook can hold (columns J to Z).
    static constexpr int MaxPeriods = 17;

    // Proposes the month that held the day 120 days before today, and three months.
    explicit PeriodDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // True unless the user confirmed with OK.
    bool cancelled() const { return cancelled_; }

    void cmdOK_Click();
    void Command1_Click();

private:
    MonthPicker* start_;  // "DTPicker1"
    QComboBox* periods_;  // "cmbPeriod"
    bool cancelled_ = true;
};
