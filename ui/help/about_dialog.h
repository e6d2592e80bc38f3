#pragma once

#include <QDialog>

class QLabel;
struct EngineContext;

// The About window ("frmAbout"): the program's name, its version with the database version, the
// date of the last update and a button that starts a system information tool.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const EngineContext& context, QWidget* parent = nullptr);

    // Shows the one About window, loading it when needed.
    static AboutDialog* showAbout(const EngineContext& context, QWidget* parent);

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();
    QString versionText() const;

private:
    QString databaseInUse() const;

    const EngineContext& context_;
    QLabel* version_;
};
