// The configuration window's Apply: checks every field, then stores the configuration
// and makes it the live one, all naming the same database.
#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "platform/core/settings_store.h"
#include "shell/database_changes.h"
#include "shell/error_reporter.h"
#include "shell/file_paths.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/config/config_texts.h"
#include "ui/config/config_window.h"
#include "ui/config/file_database.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/main_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kWeightDateRefused = QStringLiteral(
    "Default weight date format is incorrect, Please re-enter the weight date as in the format of 'mm/yyyy'");

QString flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void ConfigWindow::cmdSetDate_Click() {
    CompilationDateDialog setter(this);
    setter.exec();
}

// The location and name of a database file: refusals as messages; the name gets
// ".db3" when it has no extension, the location a final "/".
bool ConfigWindow::checkFileFields(QString& location, QString& name) {
    location = databaseFolder_->text();
    if (!location.contains(QLatin1Char('/'))) {
        UserPrompts::inform(QStringLiteral("Invalid Database Path! Please try again."));
        databaseFolder_->setFocus();
        return false;
    }
    if (!location.endsWith(QLatin1Char('/'))) {
        location += QLatin1Char('/');
        databaseFolder_->setText(location);
    }
    name = databaseName_->text();
    QString refusal;
    if (name.contains(QLatin1Char('/')))
        refusal = QStringLiteral("Database name should not have folder name! Please enter the database name ONLY.");
    else if (name.isEmpty())
        refusal = QStringLiteral("Please enter database Name!");
    else if (!name.contains(QLatin1Char('.')))
        databaseName_->setText(name += QStringLiteral(".db3"));
    else if (!name.contains(QStringLiteral("db3")))
        refusal = QStringLiteral("Invalid database Name! VAD database should be in SQLite format.");
    if (!refusal.isEmpty()) {
        UserPrompts::inform(refusal);
        databaseName_->setFocus();
        return false;
    }
    return true;
}

// Moves the weights of the loaded date in the database being applied; a failure is
// reported as one.
bool ConfigWindow::moveWeightDate(const QDate& to) {
    try {
        const EngineContext context = windowContext();
        if (EnginePart<OutletWeightStore>(context).UpDateWeight(loadedWeightDate_, to))
            return true;
        reportError(0, QStringLiteral("cmdOK_Click"), QStringLiteral("The weight date could not be moved."));
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), e.source(), e.description());
    }
    return false;
}

void ConfigWindow::cmdOK_Click() {
    const int kind = chosenKind();
    ConnectionParts parts = ParseConnectionString(connectionString_->text(), false);
    // A file is named by the location and name boxes, checked below, whatever the
    // connection box held before; a server database only by a connection of its kind.
    if (kind == 1 && parts[PartProvider] != ProviderSQLite) {
        parts = ConnectionParts();
        parts[PartProvider] = ProviderSQLite;
    }
    if (kind == 2 && (parts[PartProvider] != ProviderPostgreSQL || parts[PartDataSource].isEmpty())) {
        UserPrompts::inform(QStringLiteral("Datasource information is not provided, please re-configure."));
        return;
    }
    if (kind == 2 && parts[PartInitialCatalog].isEmpty()) {
        UserPrompts::inform(QStringLiteral("SQL Initial Catalog is not specified, please re-configure."));
        return;
    }
    QString location, name;
    if (kind == 1 && !checkFileFields(location, name))
        return;
    if (!readWeightDate(weightDate_->currentText()).isValid()) {
        UserPrompts::inform(kWeightDateRefused);
        weightDate_->setFocus();
        return;
    }
    const QDate newWeightDate = readWeightDate(newWeightDate_->text());
    if (!newWeightDate.isValid()) {
        UserPrompts::inform(kWeightDateRefused);
        newWeightDate_->setFocus();
        return;
    }
    if (kind == 1) {
        // The stored connection names the file of the boxes; a path it cannot carry is
        // refused before any file is made.
        parts[PartDataSource] = location + name;
        QString connection;
        try {
            connection = BuildConnectionString(parts, false);
        } catch (const AppError& e) {
            UserPrompts::inform(e.description());
            databaseFolder_->setFocus();
            return;
        }
        if (!ensureDatabaseFile(location + name))
            return;
        connectionString_->setText(connection);
    }

    // No window keeps data of the database in use once another is: they close first,
    // and one the user keeps open keeps the database in use.
    if (!closeWindowsBeforeSwitching(
            context().connString, BuildConnectionString(ParseConnectionString(connectionString_->text(), false), true)))
        return;

    // Move the weights before anything is stored, so a failed move leaves the stored
    // weight date naming the weights that are there.
    const bool moving = loadedWeightDate_.isValid() && (newWeightDate.month() != loadedWeightDate_.month() ||
                                                        newWeightDate.year() != loadedWeightDate_.year());
    if (moving) {
        if (!moveWeightDate(newWeightDate))
            return;
        loadedWeightDate_ = newWeightDate;
    }

    storeSettings(kind, location, name);
    makeLive(kind, location, name);
    providerFrame_->setTitle(QStringLiteral("VAD default working space has been reset."));
    UserPrompts::show({QMessageBox::NoIcon, kConfigTitle, QStringLiteral("Settings have been successfully applied.")});
}

// A missing database file is made from the template when the user agrees; without
// it Apply stops, since a configuration naming a missing file fails at the next start.
bool ConfigWindow::ensureDatabaseFile(const QString& file) {
    if (FilePaths::FileExists(file))
        return true;
    // What stands there is the user's and is never replaced: a file with "*" or "?" in
    // its name is that file, and a file that cannot be read is said to be so.
    const QFileInfo standing(file);
    if (standing.isFile()) {
        const QString unreadable = FilePaths::WhyUnreadable(file);
        if (unreadable.isEmpty())
            return true;
        UserPrompts::inform(
            QStringLiteral("%1 exists, but it cannot be read: %2. Nothing was changed.").arg(file, unreadable));
        databaseName_->setFocus();
        return false;
    }
    if (standing.exists() || standing.isSymLink()) {
        UserPrompts::inform(QStringLiteral("%1 exists, but it is no database file. Nothing was changed.").arg(file));
        databaseName_->setFocus();
        return false;
    }
    const auto answer = UserPrompts::show({QMessageBox::Question,
                                           {},
                                           file + QStringLiteral(" does not exist, do you want to create it? "),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer != QMessageBox::Yes)
        return false;
    try {
        CopyTemplateDatabase(context().accessLoc, file);
        return true;
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdOK_Click"));
        return false;
    }
}

void ConfigWindow::storeSettings(int kind, const QString& location, const QString& name) {
    const QString method = byProduct_->isChecked()  ? QStringLiteral("1")
                           : byOutlet_->isChecked() ? QStringLiteral("2")
                                                    : QStringLiteral("3");
    const QString formula = dutotLaspeyres_->isChecked()       ? QStringLiteral("1")
                            : jevonsGeoLaspeyres_->isChecked() ? QStringLiteral("2")
                            : jevonsLaspeyres_->isChecked()    ? QStringLiteral("5")
                            : fisher_->isChecked()             ? QStringLiteral("4")
                                                               : QStringLiteral("5");
    const bool file = kind == 1;
    const std::tuple<const QString&, QString, bool> values[] = {
        {SettingKey::DataSource, QString::number(kind), true},
        {SettingKey::ConnectionString, connectionString_->text(), true},
        {SettingKey::CountryName, country_->currentText(), true},
        {SettingKey::DefaultAccessLoc, location, file},
        {SettingKey::DefaultCPIDB, name, file},
        {SettingKey::DefaultProdClassification, QString(), true},
        {SettingKey::DefaultCompile, method, true},
        {SettingKey::DefaultImpute, formula, true},
        {SettingKey::DefaultWeightDate, newWeightDate_->text(), true},
        {SettingKey::IncludeImputed, flag(includeImputed_), true},
        {SettingKey::TwoStageIndex, flag(twoStageIndex_), true},
        {SettingKey::TwoStepImputation, flag(twoStep_), true},
        {SettingKey::ConstantWeightsAsApplied, flag(constantWeights_), true},
    };
    SettingsStore& settings = SettingsStore::current();
    for (const auto& [key, value, when] : values)
        if (when)
            settings.write(key, value);
}

bool ConfigWindow::closeWindowsBeforeSwitching(const QString& from, const QString& to) {
    if (from == to || ChildWindow::closeWindowsShowingData())
        return true;
    UserPrompts::inform(QStringLiteral("The database in use has not been changed: a window showing its data is still "
                                       "open. Close it, then try again."));
    return false;
}

// What was stored becomes the live connection, and the main window follows its kind.
void ConfigWindow::makeLive(int kind, const QString& location, const QString& name) {
    EngineContext& live = context();
    const QString before = live.connString;
    live.dataSource = kind;
    live.connString = BuildConnectionString(ParseConnectionString(connectionString_->text(), false), true);
    if (live.connString != before)
        DatabaseChanges::announce();
    if (kind == 1) {
        live.accessLoc = location;
        live.dbName = name;
    } else {
        live.dbName.clear();
    }
    frame_.showDataSourceKind(kind);
}
