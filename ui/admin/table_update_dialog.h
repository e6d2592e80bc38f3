#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Database Table Update" ("frmUpdate"): replaces one of four tables of a database file by the same
// table of another file.
class TableUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // dataFolder: DefaultAccessLoc; workingDbName: gDBName (a bare file name).
    TableUpdateDialog(const QString& dataFolder, const QString& workingDbName, QWidget* parent = nullptr);

    // Opens the one window, modeless.
    static TableUpdateDialog* showUpdate(const QString& dataFolder, const QString& workingDbName);

    void cmdOK_Click();

private:
    QString dataFolder_;
    QLineEdit* txtSourceDb_;
    QLineEdit* txtDesDB_;
    QComboBox* cmbTable_;
};
