#pragma once

#include "ui/weights/average_price_rows.h"

#include <QDialog>

class MonthPicker;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Create a Spreadsheet for Average Price" ("frmAvgPrice"): the start month, the number
// of months, the kind of mean and the number of decimals of the average-price sheet.
// A number of months or of decimals that is not a whole number (or is out of range) is
// refused here and the dialog stays open.
class AveragePriceDialog : public QDialog {
    Q_OBJECT
public:
    explicit AveragePriceDialog(const QDate& startPeriod, QWidget* parent = nullptr);

    // Shows the dialog modally; false when it was cancelled or closed by its window box.
    static bool choose(const QDate& startPeriod, AveragePriceOptions& options, QWidget* parent = nullptr);

    const AveragePriceOptions& options() const { return options_; }
    bool cancelled() const { return cancelled_; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    MonthPicker* startPeriod_;  // "DTPicker1"
    QComboBox* periodCount_;    // "cmbPeriod"
    QLineEdit* decimals_;       // "txtDecimal"
    QRadioButton* arithmetic_;  // "optArith"
    QRadioButton* geometric_;   // "optGeo"
    QRadioButton* byProduct_;   // "optProd"
    QRadioButton* byArea_;      // "optArea", never available
    AveragePriceOptions options_;
    bool cancelled_ = true;
};
