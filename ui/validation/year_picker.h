#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

// "Choose a Calendar Year for Price Comparison" ("frmPickYear"): the calendar year of a
// variety's price comparison, listed from the year of the last compilation's base month
// or typed. Closing it by its frame counts as Cancel.
class YearPicker : public QDialog {
    Q_OBJECT
public:
    YearPicker(const QString& code, const QString& desc, QWidget* parent = nullptr);

    // Shows it modally: the year chosen, nothing after Cancel.
    static std::optional<int> pickYear(const QString& code, const QString& desc, QWidget* parent = nullptr);

    std::optional<int> year() const { return year_; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QComboBox* years_;  // "cmbYear"
    std::optional<int> year_;
};
