#pragma once

#include <QDialog>

class QLabel;

// The About window: the program's name, its version with the database version, the
// date of the last update and a button that starts a system information tool.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the one About window, loading it when needed.
    static frmAbout* showAbout(QWidget* parent);

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();
    QString versionText() const;

private:
    QLabel* lblVersion_;
};
