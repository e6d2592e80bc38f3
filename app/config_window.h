#pragma once

#include "platform/db/connection_string.h"

#include <QDate>
#include <QWidget>

class MDIppi;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The configuration window: the database of either kind with its connection test and
// creation, the compilation defaults, and Apply, which alone stores the configuration
// and makes it the live one. Until Apply the window's choices touch neither the
// settings nor the live connection.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(MDIppi* main = nullptr, QWidget* parent = nullptr);

    // Loads the stored configuration (it becomes the live one), tests the connection
    // and reads the weight dates.
    void Form_Load();

    QString statusText() const;
    QDate loadedWeightDate() const { return loadedWeightDate_; }

private:
    void buildLayout();
    QWidget* buildProviderFrame();
    QWidget* buildEnvironmentFrame();
    QWidget* buildDefaultsRow();
    QWidget* buildButtonRow();

    // Database connection.
    int chosenKind() const;  // 1 SQLite, 2 PostgreSQL, by the option buttons
    void chooseKind(int kind);
    void showConnection(const QString& connection, int kind);
    void setStatus();
    void showStatus(const QString& text, const QColor& colour, bool bold);
    void SetProviderLabels(int kind);
    void cmdTestConn_Click();
    void cmdDataSource_Click();
    void cmdCreate_Click();
    void createFileDatabase();
    QString workingFile() const;

    // Defaults and Apply.
    void loadDefaults();
    void loadWeightDates();
    void cmdSetDate_Click();
    void cmdRefresh_Click();
    void cmdCancel_Click();
    void cmdOK_Click();
    bool checkFileFields(QString& location, QString& name);
    bool moveWeightDate(const QDate& to);
    void closeWindow();

    MDIppi* main_;
    QDate loadedWeightDate_;

    QGroupBox* fraProvider_;
    QGroupBox* fraEnvironment_;
    QRadioButton* optAccess_;
    QRadioButton* optSQL_;
    QLabel* lblStatus_;
    QPushButton* cmdCreate_;
    QLineEdit* txtConnStr_;
    QComboBox* cmbCountry_;
    QLabel* Label3_;
    QLabel* Label5_;
    QLineEdit* txtDbLocation_;
    QLineEdit* txtCPIDB_;
    QLineEdit* txtNewCPIDB_;
    QCheckBox* chkDefaultDB_;
    QPushButton* cmdRepair_;
    QPushButton* cmdUpdate_;
    QComboBox* cmbWdate_;
    QLineEdit* txtWdate_;
    QRadioButton* optInd_;
    QRadioButton* optOutlet_;
    QRadioButton* optLoc_;
    QRadioButton* optHybrid_;
    QRadioButton* optGeo_;
    QRadioButton* optLas_;
    QRadioButton* optFis_;
    QCheckBox* chkImputed_;
    QCheckBox* chk2Stage_;
    QCheckBox* chk2Step_;
    QCheckBox* ChkConstantWT_;
};

// A weight date typed as "M/yyyy" or as a full "M/d/yyyy" date; invalid otherwise.
QDate readWeightDate(const QString& text);

// Registers "modZORVMain.ShowConfig": every call opens one more configuration window
// in the main window.
void ProvideConfigCommands(MDIppi& main);
