#pragma once

#include <QString>
#include <functional>

class FlexGrid;

// The time-series report (ui/compile) as the price history editor's deflator pick uses
// it: the editor runs the report's command, puts the open report into deflator mode with
// the price to deflate, and hears of "Select as Deflator".
class DeflatorReport {
public:
    // The open time-series report, or null.
    static DeflatorReport* openReport();

    // Deflator mode: 9 while the report serves the price history editor's choice of a
    // deflating index; 0 otherwise, and again once the window closes.
    int FormState = 0;
    QString sDate;      // the date of the price to deflate, as the editor shows it
    double dValue = 0;  // that price

    // The report grid; the deflator pick reads its headings and its current row.
    virtual FlexGrid& flex() const = 0;
    // The deflator pick closes the report once it has its index.
    virtual void closeWindow() = 0;
    // picked runs when "Select as Deflator" is chosen in deflator mode; it replaces the
    // one given before and goes with the window.
    virtual void onDeflatorSelected(std::function<void()> picked) = 0;

protected:
    ~DeflatorReport() = default;
};
