#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

// The compilation months kept in the settings: base and current month, with the
// previous month following the current one. Shown modally by its callers.
class frmDateSetter : public QDialog {
    Q_OBJECT
public:
    // Loads the stored months; today decides the months proposed when none is stored.
    explicit frmDateSetter(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // 1 after OK, 0 after Cancel; -1 while open and after the close box (callers then
    // keep the answer they had).
    int selectMode() const { return selectMode_; }

    QDateEdit* DTPicker1() const { return base_; }      // base period
    QDateEdit* DTPicker2() const { return current_; }   // current period
    QDateEdit* DTPicker3() const { return previous_; }  // previous period, follows DTPicker2

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void DTPicker2_Change();

    QDateEdit* base_;
    QDateEdit* current_;
    QDateEdit* previous_;
    int selectMode_ = -1;
};
