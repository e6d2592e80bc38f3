#pragma once

#include "platform/db/connection_string.h"
#include "ui/shared/child_window.h"

#include <QDate>

class MainFrame;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The configuration window ("frmConfig"): the database of either kind with its
// connection test and creation, the compilation defaults, and Apply, which alone stores
// the configuration and makes it the live one. Until Apply the window's choices touch
// neither the settings nor the live connection.
class ConfigWindow : public ChildWindow {
    Q_OBJECT
public:
    // The context is the live one: Apply changes it.
    ConfigWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // Opens one more configuration window in the main area and loads it.
    static ConfigWindow* open(EngineContext& context, MainFrame& frame);

    // Loads the stored configuration (it becomes the live one), tests the connection
    // and reads the weight dates.
    void Form_Load();

    QString statusText() const;
    QDate loadedWeightDate() const { return loadedWeightDate_; }

    // It shows the configuration, not data of the database in use.
    bool showsDatabaseData() const override { return false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbCountry_KeyUp(const QKeyEvent& key);
    void buildLayout();
    QWidget* buildProviderFrame();
    QWidget* buildEnvironmentFrame();
    QWidget* buildDefaultsRow();
    QWidget* buildButtonRow();

    // Database connection.
    int chosenKind() const;  // 1 SQLite, 2 PostgreSQL, by the option buttons
    void chooseKind(int kind);
    void showConnection(const QString& connection, int kind);
    // The live context with the connection the window shows: what Apply would store.
    EngineContext windowContext() const;
    // The connection test: On Line or Off Line, Off Line told with its reason. It tested
    // nothing where its user stopped it or another command is opening the connection,
    // told so, the status then Unknown; it reached no database where the connection
    // failed.
    enum class Tested { Nothing, NoDatabase, Database };
    Tested setStatus();
    void showStatus(const QString& text, const QColor& colour, bool bold);
    void SetProviderLabels(int kind);
    void cmdTestConn_Click();
    void cmdDataSource_Click();
    void cmdCreate_Click();
    void createFileDatabase();
    QString workingFile() const;

    // Defaults and Apply.
    void loadDefaults();
    // The weight dates of the database, or only the stored one where read is false.
    void loadWeightDates(bool read = true);
    void cmdSetDate_Click();
    void cmdRefresh_Click();
    void cmdCancel_Click();
    void cmdOK_Click();
    bool checkFileFields(QString& location, QString& name);
    bool ensureDatabaseFile(const QString& file);
    bool moveWeightDate(const QDate& to);
    void storeSettings(int kind, const QString& location, const QString& name);
    void makeLive(int kind, const QString& location, const QString& name);
    // Before another database is put in use, every window showing data of the one in
    // use closes, each with its own questions: false when one stays open.
    static bool closeWindowsBeforeSwitching(const QString& from, const QString& to);

    MainFrame& frame_;
    QDate loadedWeightDate_;

    QGroupBox* providerFrame_;
    QGroupBox* environmentFrame_;
    QRadioButton* fileKind_;
    QRadioButton* serverKind_;
    QLabel* status_;
    QPushButton* create_;
    QLineEdit* connectionString_;
    QComboBox* country_;
    QLabel* locationLabel_;
    QLabel* databaseLabel_;
    QLineEdit* databaseFolder_;
    QLineEdit* databaseName_;
    QLineEdit* newDatabaseName_;
    QCheckBox* newAsDefault_;
    QPushButton* repair_;
    QPushButton* updateTable_;
    QComboBox* weightDate_;
    QLineEdit* newWeightDate_;
    QRadioButton* byProduct_;
    QRadioButton* byOutlet_;
    QRadioButton* byRegion_;
    QRadioButton* jevonsLaspeyres_;
    QRadioButton* jevonsGeoLaspeyres_;
    QRadioButton* dutotLaspeyres_;
    QRadioButton* fisher_;
    QCheckBox* includeImputed_;
    QCheckBox* twoStageIndex_;
    QCheckBox* twoStep_;
    QCheckBox* constantWeights_;
};

// A weight date typed as "M/yyyy" or as a full "M/d/yyyy" date; invalid otherwise.
QDate readWeightDate(const QString& text);
