// The configuration window's Apply: checks every field, then stores the configuration
// and makes it the live one, all naming the same database.
#include "app/config_create_file_db.h"
#include "app/config_texts.h"
#include "app/config_window.h"
#include "app/err_handler.h"
#include "app/main_window.h"
#include "app/mod_util.h"
#include "app/user_prompts.h"
#include "engine/zor_engine.h"
#include "platform/core/settings_store.h"
#include "ui/compile/frm_date_setter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kWeightDateRefused = QStringLiteral(
    "Default weight date format is incorrect, Please re-enter the weight date as in the format of 'mm/yyyy'");

QString flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void frmConfig::cmdSetDate_Click() {
    frmDateSetter setter(this);
    setter.exec();
}

// The location and name of a database file: refusals as messages; the name gets
// ".db3" when it has no extension, the location a final "/".
bool frmConfig::checkFileFields(QString& location, QString& name) {
    location = txtDbLocation_->text();
    if (!location.contains(QLatin1Char('/'))) {
        UserPrompts::inform(QStringLiteral("Invalid Database Path! Please try again."));
        txtDbLocation_->setFocus();
        return false;
    }
    if (!location.endsWith(QLatin1Char('/'))) {
        location += QLatin1Char('/');
        txtDbLocation_->setText(location);
    }
    name = txtCPIDB_->text();
    QString refusal;
    if (name.contains(QLatin1Char('/')))
        refusal = QStringLiteral("Database name should not have folder name! Please enter the database name ONLY.");
    else if (name.isEmpty())
        refusal = QStringLiteral("Please enter database Name!");
    else if (!name.contains(QLatin1Char('.')))
        txtCPIDB_->setText(name += QStringLiteral(".db3"));
    else if (!name.contains(QStringLiteral("db3")))
        refusal = QStringLiteral("Invalid database Name! VAD database should be in SQLite format.");
    if (!refusal.isEmpty()) {
        UserPrompts::inform(refusal);
        txtCPIDB_->setFocus();
        return false;
    }
    return true;
}

// Moves the weights of the loaded date in the database being applied; a failure is
// reported as one.
bool frmConfig::moveWeightDate(const QDate& to) {
    try {
        const EngineContext context = windowContext();
        if (ZOREngine(context).UpDateWeight(loadedWeightDate_, to))
            return true;
        modErrHandler::ShowAppError(0, QStringLiteral("cmdOK_Click, frmConfig"),
                                    QStringLiteral("The weight date could not be moved."));
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), e.source(), e.description());
    }
    return false;
}

void frmConfig::cmdOK_Click() {
    const int kind = chosenKind();
    ConnectionParts parts = ParseConnectionString(txtConnStr_->text(), false);
    // A connection of the other kind than the one chosen names no database of that kind.
    if (parts[PartProvider].isEmpty() || parts[PartDataSource].isEmpty() ||
        parts[PartProvider] != (kind == 1 ? ProviderSQLite : ProviderPostgreSQL)) {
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
    if (!readWeightDate(cmbWdate_->currentText()).isValid()) {
        UserPrompts::inform(kWeightDateRefused);
        cmbWdate_->setFocus();
        return;
    }
    const QDate newWeightDate = readWeightDate(txtWdate_->text());
    if (!newWeightDate.isValid()) {
        UserPrompts::inform(kWeightDateRefused);
        txtWdate_->setFocus();
        return;
    }
    if (kind == 1) {
        if (!ensureDatabaseFile(location + name))
            return;
        // The stored connection names the file of the boxes.
        parts[PartDataSource] = location + name;
        txtConnStr_->setText(BuildConnectionString(parts, false));
    }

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
    fraProvider_->setTitle(QStringLiteral("VAD default working space has been reset."));
    UserPrompts::show({QMessageBox::NoIcon, kConfigTitle, QStringLiteral("Settings have been successfully applied.")});
}

// A missing database file is made from the template when the user agrees; without
// it Apply stops, since a configuration naming a missing file fails at the next start.
bool frmConfig::ensureDatabaseFile(const QString& file) {
    if (modUtil::FileExists(file))
        return true;
    const auto answer = UserPrompts::show({QMessageBox::Question,
                                           {},
                                           file + QStringLiteral(" does not exist, do you want to create it? "),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer != QMessageBox::Yes)
        return false;
    try {
        CopyTemplateDatabase(EngineContext::global().accessLoc, file);
        return true;
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdOK_Click, frmConfig"), e.description());
        return false;
    }
}

void frmConfig::storeSettings(int kind, const QString& location, const QString& name) {
    const QString method = optInd_->isChecked()      ? QStringLiteral("1")
                           : optOutlet_->isChecked() ? QStringLiteral("2")
                                                     : QStringLiteral("3");
    const QString formula = optLas_->isChecked()      ? QStringLiteral("1")
                            : optGeo_->isChecked()    ? QStringLiteral("2")
                            : optHybrid_->isChecked() ? QStringLiteral("5")
                            : optFis_->isChecked()    ? QStringLiteral("4")
                                                      : QStringLiteral("5");
    const bool file = kind == 1;
    const std::tuple<const char*, QString, bool> values[] = {
        {"DataSource", QString::number(kind), true},
        {"ConnectionString", txtConnStr_->text(), true},
        {"CountryName", cmbCountry_->currentText(), true},
        {"DefaultAccessLoc", location, file},
        {"DefaultCPIDB", name, file},
        {"DefaultProdClassification", QString(), true},
        {"DefaultCompile", method, true},
        {"DefaultImpute", formula, true},
        {"DefaultWeightDate", txtWdate_->text(), true},
        {"chkImputed", flag(chkImputed_), true},
        {"chk2Stage", flag(chk2Stage_), true},
        {"chk2Step", flag(chk2Step_), true},
        {"ChkConstantWT", flag(ChkConstantWT_), true},
    };
    SettingsStore& settings = SettingsStore::current();
    for (const auto& [key, value, when] : values)
        if (when)
            settings.write(QString::fromUtf8(key), value);
}

// What was stored becomes the live connection, and the main window follows its kind.
void frmConfig::makeLive(int kind, const QString& location, const QString& name) {
    EngineContext& live = EngineContext::global();
    live.dataSource = kind;
    live.connString = BuildConnectionString(ParseConnectionString(txtConnStr_->text(), false), true);
    if (kind == 1) {
        live.accessLoc = location;
        live.dbName = name;
    } else {
        live.dbName.clear();
    }
    if (main_)
        main_->showDataSourceKind(kind);
}
