#pragma once

#include <QDialog>

class EngineHost;
class QComboBox;
class QLineEdit;

// "Database Table Update" ("frmUpdate"): replaces one of four tables of a database file by the same
// table of another file.
class TableUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // dataFolder: DefaultAccessLoc; workingDbName: gDBName (a bare file name); host: whose
    // event loop turns while the update's statements run.
    TableUpdateDialog(const QString& dataFolder, const QString& workingDbName, EngineHost& host,
                      QWidget* parent = nullptr);

    // Opens the one window, modeless.
    static TableUpdateDialog* showUpdate(const QString& dataFolder, const QString& workingDbName, EngineHost& host);

    void cmdOK_Click();

private:
    QString dataFolder_;
    EngineHost& host_;
    QLineEdit* txtSourceDb_;
    QLineEdit* txtDesDB_;
    QComboBox* cmbTable_;
};
