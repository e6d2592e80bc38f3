// The configuration window's database half: the kind, the connection test, the
// connection properties and the creation of a new database.
#include "engine/store/engine_part.h"
#include "engine/store/reference_lists.h"
#include "engine/store/stepped_work.h"
#include "platform/core/settings_store.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"
#include "shell/data_folder.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/config/config_texts.h"
#include "ui/config/config_window.h"
#include "ui/config/connection_dialog.h"
#include "ui/config/connection_test_end.h"
#include "ui/config/file_database.h"
#include "ui/config/server_database_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Indexed by kind, so slot 0 stays empty: the kinds start at 1. The two strings must name
// providers that kindOfProvider() maps back to the same index.
const QString kProviderOnly[3] = {{}, QStringLiteral("Provider=SQLite;"), QStringLiteral("Provider=PostgreSQL;")};

// Returns 0 for an empty or unknown provider. That matches neither option button, so callers can
// tell "no usable kind" from both real ones.
int kindOfProvider(const QString& provider) {
    return provider == ProviderSQLite ? 1 : provider == ProviderPostgreSQL ? 2 : 0;
}

}  // namespace

// Anything but a checked server button counts as SQLite, so the result is 1 or 2 and can index
// kProviderOnly directly.
int ConfigWindow::chosenKind() const { return serverKind_->isChecked() ? 2 : 1; }

// The boxes and the connection box from a stored-form string of the given kind.
void ConfigWindow::showConnection(const QString& connection, int kind) {
    // For a file, the data source is split after its last slash: "/data/vad/CPI.db3" has it at
    // index 9, giving the folder "/data/vad/" and the name "CPI.db3". The folder keeps its slash
    // because other code joins folder and name by plain concatenation. Without any slash,
    // lastIndexOf() gives -1, so the folder is empty and the whole text is the name.
    const ConnectionParts parts = ParseConnectionString(connection, false);
    connectionString_->setText(connection);
    if (kind == 1) {
        const QString source = parts[PartDataSource];
        const int slash = source.lastIndexOf(QLatin1Char('/'));
        databaseFolder_->setText(source.left(slash + 1));
        databaseName_->setText(source.mid(slash + 1));
    } else {
        databaseFolder_->setText(parts[PartDataSource]);
        databaseName_->setText(parts[PartInitialCatalog]);
    }
    // For a server the two boxes only display the server and database names; those are changed
    // through the connection dialog, which rewrites the whole string.
    databaseFolder_->setEnabled(kind == 1);
    databaseName_->setEnabled(kind == 1);
}

// Choosing a kind changes the window only; Apply stores the kind together with its
// connection. The labels and the file tools follow the kind shown at once.
void ConfigWindow::chooseKind(int kind) {
    // The stored string is shown again only if it is of the chosen kind; otherwise the window
    // starts from a string holding just the provider, which empties both boxes. Edits that were
    // not applied are therefore dropped when the kind is switched away and back.
    const QString stored = SettingsStore::current().read(SettingKey::ConnectionString);
    if (kindOfProvider(ParseConnectionString(stored, false)[PartProvider]) == kind)
        showConnection(stored, kind);
    else
        showConnection(kProviderOnly[kind], kind);
    // The previous test result belonged to another connection, so it must not stay on display.
    showStatus(QStringLiteral("Unknown"), QColor(255, 128, 0), false);
    SetProviderLabels(kind);
}

// The text is state as well as display: cmdTestConn_Click() reads it back through statusText() and
// compares it with "On Line". A change of that wording has to be made in both places.
void ConfigWindow::showStatus(const QString& text, const QColor& colour, bool bold) {
    status_->setText(text);
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, colour);
    status_->setPalette(palette);
    QFont font = status_->font();
    font.setBold(bold);
    status_->setFont(font);
}

QString ConfigWindow::statusText() const { return status_->text(); }

// The kind is passed in and not read from the buttons. The tools disabled here work on database
// files and have no use on a server.
void ConfigWindow::SetProviderLabels(int kind) {
    const bool file = kind == 1;
    locationLabel_->setText(file ? QStringLiteral("Default Database File Location:")
                                 : QStringLiteral("PostgreSQL Server Name:"));
    databaseLabel_->setText(file ? QStringLiteral("Default VAD Database (e.g., VAD.DB3):")
                                 : QStringLiteral("PostgreSQL Database Name:"));
    for (QWidget* w : {static_cast<QWidget*>(repair_), static_cast<QWidget*>(updateTable_),
                       static_cast<QWidget*>(newDatabaseName_), static_cast<QWidget*>(newAsDefault_)})
        w->setEnabled(file);
    create_->setText(file ? QStringLiteral("Create SQLite DB") : QStringLiteral("Create PostgreSQL DB"));
}

// Works on a copy, so a test can use the shown connection while the live context keeps its own.
// The string is built the same way as in makeLive(), which is what makes the test speak for the
// connection Apply would put in use.
EngineContext ConfigWindow::windowContext() const {
    EngineContext shown = context();
    shown.connString = BuildConnectionString(ParseConnectionString(connectionString_->text(), false), true);
    return shown;
}

// The test runs on the connection the window shows, so that what is tested is what
// Apply would store.
ConfigWindow::Tested ConfigWindow::setStatus() {
    const QString procedure = QStringLiteral("setStatus");
    const EngineContext shown = windowContext();
    try {
        // The country comes from the settings and not from the combo box, whose list is cleared
        // and refilled further down.
        const QString country = SettingsStore::current().read(SettingKey::CountryName);
        // Opening first names the real reason (a wrong password, a missing file).
        Connections::pooled(shown.connString, shown.passwords, connectingBeside(&shown.hostOrSilent()));
        const QList<CountryRow> rows = CountryRow::rowsOf(EnginePart<ReferenceLists>(shown).GetCountryName());
        // The connection opened but the country list is empty, so the status is Off Line while the
        // result is still Database. Callers that need the success of the test must look at the
        // status text, not only at the returned value.
        if (rows.isEmpty()) {
            showStatus(QStringLiteral("Off Line"), QColor(255, 0, 0), true);
            SetProviderLabels(chosenKind());
            reportError(0, procedure,
                        QStringLiteral(
                            "Server is off line or VAD database is invalid. You need to re-configure DataSource"));
            return Tested::Database;
        }
        showStatus(QStringLiteral("On Line"), QColor(0, 255, 0), false);
        country_->clear();
        for (const CountryRow& row : rows)
            country_->addItem(row.display_name.toString());
        // Set after the refill, since clearing and adding items changes the text the box shows. A
        // stored country is shown even if the list does not contain it.
        country_->setEditText(country.isEmpty() ? QStringLiteral("Select a Country from the list") : country);
        SetProviderLabels(chosenKind());
    } catch (const AppError& e) {
        // This case must come before the general failure below: a test that did not run says
        // nothing about the database, so Off Line would be a false result.
        if (NothingTested(e)) {
            showStatus(QStringLiteral("Unknown"), QColor(255, 128, 0), false);
            SetProviderLabels(chosenKind());
            TellTestNotThrough({}, e);
            return Tested::Nothing;
        }
        showStatus(QStringLiteral("Off Line"), QColor(255, 0, 0), true);
        SetProviderLabels(chosenKind());
        reportError(e, procedure);
        return Tested::NoDatabase;
    }
    return Tested::Database;
}

void ConfigWindow::cmdTestConn_Click() {
    // setStatus() has already told the user why nothing was tested, and neither "Succeeded" nor
    // "Failed" would be true.
    if (setStatus() == Tested::Nothing)
        return;
    UserPrompts::show({QMessageBox::NoIcon, kConfigTitle,
                       statusText() == QLatin1String("On Line") ? QStringLiteral("Test Connection Succeeded")
                                                                : QStringLiteral("Test Connection Failed")});
}

void ConfigWindow::cmdDataSource_Click() {
    // With an empty box the dialog still gets the provider of the chosen kind, so it opens on the
    // matching page.
    const QString start = connectionString_->text().isEmpty() ? kProviderOnly[chosenKind()] : connectionString_->text();
    // A cancelled dialog returns the string it was given, so the steps below also run after
    // Cancel, including the test at the end.
    const QString edited = ConnectionDialog::edit(start, context().passwords, context().hostOrSilent(), this);
    const ConnectionParts parts = ParseConnectionString(edited, true);
    const int kind = kindOfProvider(parts[PartProvider]);
    // A file connection without a path leaves the window as it was, without a message. The server
    // checks below do tell the user what is missing, again before anything in the window changes.
    if (kind == 1 && parts[PartDataSource].isEmpty())
        return;
    if (kind == 2) {
        if (parts[PartDataSource].isEmpty()) {
            UserPrompts::inform(QStringLiteral("Invalid connection string, server name is missing"));
            return;
        }
        if (parts[PartInitialCatalog].isEmpty()) {
            UserPrompts::inform(QStringLiteral("Invalid connection string, database name is missing"));
            return;
        }
    }
    if (kind != 0) {
        (kind == 1 ? fileKind_ : serverKind_)->setChecked(true);
        // Rewrites the connection box and both name boxes together, so they keep naming the same
        // database.
        showConnection(BuildConnectionString(parts, false), kind);
    } else {
        // With no recognised provider there is no kind to switch to: the option buttons and the
        // name boxes stay, and only the connection text is replaced.
        connectionString_->setText(BuildConnectionString(parts, false));
    }
    setStatus();
}

// The file the live connection works on; empty on a server.
QString ConfigWindow::workingFile() const { return context().workingFile(); }

void ConfigWindow::cmdCreate_Click() {
    // The caption tells this Create's result alone.
    environmentFrame_->setTitle(kEnvironmentCaption);
    if (chosenKind() == 2) {
        ServerDatabaseDialog window(context(), ProgramDataFolder(), this);
        window.exec();
        if (window.created()) {
            environmentFrame_->setTitle(QStringLiteral("VAD database is created successfully!"));
            // The new database is what "Configure DataSource" starts from; it becomes
            // the working one only through Apply.
            showConnection(window.createdConnection(), 2);
            // The new connection has not been tested from this window yet, so an earlier On Line
            // or Off Line no longer applies.
            showStatus(QStringLiteral("Unknown"), QColor(255, 128, 0), false);
        }
        return;
    }
    createFileDatabase();
}

void ConfigWindow::createFileDatabase() {
    // The request also carries a result back: its name is read again after the call and may differ
    // from what was typed.
    NewFileRequest request{databaseFolder_->text(), newDatabaseName_->text(), context().accessLoc, workingFile()};
    try {
        const NewFileOutcome outcome = CreateFileDatabase(request);
        // A refusal changes no box; the focus goes to the name so that it can be corrected.
        if (outcome == NewFileOutcome::Refused) {
            newDatabaseName_->setFocus();
            return;
        }
        newDatabaseName_->setText(request.name);
        // Only with the box ticked does the new file's name replace the default one. Otherwise the
        // connection built below keeps naming the database that was shown before.
        if (newAsDefault_->isChecked())
            databaseName_->setText(newDatabaseName_->text());
        ConnectionParts parts = ParseConnectionString(connectionString_->text(), false);
        parts[PartDataSource] = databaseFolder_->text() + databaseName_->text();
        connectionString_->setText(BuildConnectionString(parts, false));
        // Outcomes other than Refused and Created still update the boxes, but the caption stays as
        // cmdCreate_Click() reset it.
        if (outcome == NewFileOutcome::Created)
            environmentFrame_->setTitle(QStringLiteral("VAD database is created successfully!"));
    } catch (const AppError& e) {
        environmentFrame_->setTitle(QStringLiteral("VAD database is NOT created successfully!"));
        reportError(e, QStringLiteral("Create DB"));
    }
}
