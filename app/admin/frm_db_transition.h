#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// What the archive window starts from: the settings and the working database's months.
struct ArchiveSetup {
    QString accessLoc;  // DefaultAccessLoc
    QString cpiDb;      // DefaultCPIDB
    QString baseDate;   // DefaultBaseDate, "M/yyyy"
    QString currDate;   // DefaultCurrDate
    QList<QDate> compiledMonths;
    QList<QDate> priceMonths;
};

// "VAD Database Archive Utility": copies a database file and keeps the chosen months
// in the copy, which is then compacted.
class frmDBTransition : public QDialog {
    Q_OBJECT
public:
    frmDBTransition(const ArchiveSetup& setup, QWidget* parent = nullptr);

    // Opens the one window, modeless; null when there is no stored compilation (no
    // message) or no price month (the load error box).
    static frmDBTransition* showArchive(const ArchiveSetup& setup);
    // The box of a load that failed: the window does not open.
    static void showLoadError();

    void cmbIndex_Click();
    void cmdOK_Click();

private:
    void chkPriceData_Click();
    void chkIndexData_Click();
    void imgOpenDB_Click();

    QString accessLoc_;
    QLineEdit* txtSourceDb_;
    QLineEdit* txtDestinationDB_;
    QCheckBox* chkPriceData_;
    QComboBox* cmbBase_;
    QComboBox* cmbCurr_;
    QList<QLabel*> priceLabels_;
    QCheckBox* chkIndexData_;
    QComboBox* cmbIndex_;
    QComboBox* cmbNo_;
    QList<QLabel*> indexLabels_;
};
