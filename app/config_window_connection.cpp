// The configuration window's database half: the kind, the connection test, the
// connection properties and the creation of a new database.
#include "app/config_connection_dialog.h"
#include "app/config_create_file_db.h"
#include "app/config_create_server_db.h"
#include "app/config_texts.h"
#include "app/config_window.h"
#include "app/err_handler.h"
#include "app/user_prompts.h"
#include "engine/zor_engine.h"
#include "platform/core/settings_store.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Indexed by kind, 1 for a file and 2 for a server; slot 0 is empty only so that the kind can be
// used unshifted.
const QString kProviderOnly[3] = {{}, QStringLiteral("Provider=SQLite;"), QStringLiteral("Provider=PostgreSQL;")};

// Gives 0 for a provider that is neither of the two, an empty one included; callers take 0 as "no
// known kind" and leave the chosen kind alone.
int kindOfProvider(const QString& provider) {
    return provider == ProviderSQLite ? 1 : provider == ProviderPostgreSQL ? 2 : 0;
}

}  // namespace

// With neither option checked the answer is 1, so the result is never 0 and can index
// kProviderOnly directly.
int frmConfig::chosenKind() const { return optSQL_->isChecked() ? 2 : 1; }

// The boxes and the connection box from a stored-form string of the given kind.
void frmConfig::showConnection(const QString& connection, int kind) {
    const ConnectionParts parts = ParseConnectionString(connection, false);
    txtConnStr_->setText(connection);
    if (kind == 1) {
        const QString source = parts[PartDataSource];
        // The last slash splits folder from file and stays with the folder: "/data/VAD.db3" has it
        // at 5, giving "/data/" and "VAD.db3". Without a slash the index is -1, so the location is
        // empty and the whole source becomes the name.
        const int slash = source.lastIndexOf(QLatin1Char('/'));
        txtDbLocation_->setText(source.left(slash + 1));
        txtCPIDB_->setText(source.mid(slash + 1));
    } else {
        txtDbLocation_->setText(parts[PartDataSource]);
        txtCPIDB_->setText(parts[PartInitialCatalog]);
    }
    // For a server the boxes only display parts of the connection, so they are locked; changes go
    // through the connection properties.
    txtDbLocation_->setEnabled(kind == 1);
    txtCPIDB_->setEnabled(kind == 1);
}

// Choosing a kind changes the window only; Apply stores the kind together with its
// connection.
void frmConfig::chooseKind(int kind) {
    const QString stored = SettingsStore::current().read(QStringLiteral("ConnectionString"));
    // The stored connection comes back only if it is of the chosen kind. Otherwise the window gets
    // a bare provider with empty boxes, which Apply refuses until a data source is given.
    if (kindOfProvider(ParseConnectionString(stored, false)[PartProvider]) == kind)
        showConnection(stored, kind);
    else
        showConnection(kProviderOnly[kind], kind);
    // A result shown earlier belonged to another connection, so it is reset until a test runs on
    // this one.
    showStatus(QStringLiteral("Unknown"), QColor(255, 128, 0), false);
    cmdCreate_->setText(kind == 1 ? QStringLiteral("Create SQLite DB") : QStringLiteral("Create PostgreSQL DB"));
}

void frmConfig::showStatus(const QString& text, const QColor& colour, bool bold) {
    lblStatus_->setText(text);
    QPalette palette = lblStatus_->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblStatus_->setPalette(palette);
    QFont font = lblStatus_->font();
    font.setBold(bold);
    lblStatus_->setFont(font);
}

// The label's text is the only record of the last test; cmdTestConn_Click compares it, so the
// wording set in setStatus must match.
QString frmConfig::statusText() const { return lblStatus_->text(); }

void frmConfig::SetProviderLabels(int kind) {
    const bool file = kind == 1;
    Label3_->setText(file ? QStringLiteral("Default Database File Location:")
                          : QStringLiteral("PostgreSQL Server Name:"));
    Label5_->setText(file ? QStringLiteral("Default VAD Database (e.g., VAD.DB3):")
                          : QStringLiteral("PostgreSQL Database Name:"));
    for (QWidget* w : {static_cast<QWidget*>(cmdRepair_), static_cast<QWidget*>(cmdUpdate_),
                       static_cast<QWidget*>(txtNewCPIDB_), static_cast<QWidget*>(chkDefaultDB_)})
        w->setEnabled(file);
    cmdCreate_->setText(file ? QStringLiteral("Create SQLite DB") : QStringLiteral("Create PostgreSQL DB"));
}

// Works on a copy of the live context with just the connection string replaced, so tests and
// weight moves reach the window's database while the live connection stays as it is.
EngineContext frmConfig::windowContext() const {
    EngineContext context = EngineContext::global();
    context.connString = BuildConnectionString(ParseConnectionString(txtConnStr_->text(), false), true);
    return context;
}

// The test runs on the connection the window shows, so that what is tested is what
// Apply would store.
void frmConfig::setStatus() {
    const QString source = QStringLiteral("setStatus, frmConfig");
    const EngineContext context = windowContext();
    try {
        const QString country = SettingsStore::current().read(QStringLiteral("CountryName"));
        // Opening first names the real reason (a wrong password, a missing file).
        Connections::pooled(context.connString, context.passwords);
        const QueryResult rows = ZOREngine(context).GetCountryName();
        // A connection that opens but lists no countries counts as off line too, since it holds no
        // usable VAD data.
        if (rows.isEmpty()) {
            showStatus(QStringLiteral("Off Line"), QColor(255, 0, 0), true);
            SetProviderLabels(chosenKind());
            modErrHandler::ShowAppError(
                0, source,
                QStringLiteral("Server is off line or VAD database is invalid. You need to re-configure DataSource"));
            return;
        }
        showStatus(QStringLiteral("On Line"), QColor(0, 255, 0), false);
        cmbCountry_->clear();
        // The column comes first in at(), then the row.
        for (int r = 0; r < rows.rowCount(); ++r)
            cmbCountry_->addItem(rows.at(1, r).toString());
        // The list was just cleared and refilled, so the text is set again from the stored
        // setting, not from what the box held before.
        cmbCountry_->setEditText(country.isEmpty() ? QStringLiteral("Select a Country from the list") : country);
        SetProviderLabels(chosenKind());
    } catch (const AppError& e) {
        showStatus(QStringLiteral("Off Line"), QColor(255, 0, 0), true);
        SetProviderLabels(chosenKind());
        modErrHandler::ShowAppError(e.number(), source, e.description());
    }
}

void frmConfig::cmdTestConn_Click() {
    // setStatus reports its own errors and returns nothing, so the outcome is read back from the
    // label.
    setStatus();
    UserPrompts::show({QMessageBox::NoIcon, kConfigTitle,
                       statusText() == QLatin1String("On Line") ? QStringLiteral("Test Connection Succeeded")
                                                                : QStringLiteral("Test Connection Failed")});
}

void frmConfig::cmdDataSource_Click() {
    const QString start = txtConnStr_->text().isEmpty() ? kProviderOnly[chosenKind()] : txtConnStr_->text();
    const QString edited = ConnectionDialog::edit(start, EngineContext::global().passwords, this);
    const ConnectionParts parts = ParseConnectionString(edited, true);
    const int kind = kindOfProvider(parts[PartProvider]);
    // A file connection without a file ends here silently, with the window unchanged; the server
    // checks below name what is missing.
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
    // The option is checked before the connection is shown, so that whatever a change of kind puts
    // in the boxes is replaced by the edited connection.
    if (kind != 0) {
        (kind == 1 ? optAccess_ : optSQL_)->setChecked(true);
        showConnection(BuildConnectionString(parts, false), kind);
    } else {
        // With an unknown provider only the connection text changes; the kind and the boxes keep
        // their values, and Apply refuses such a provider.
        txtConnStr_->setText(BuildConnectionString(parts, false));
    }
    setStatus();
}

// The file the live connection works on; empty on a server.
QString frmConfig::workingFile() const {
    // A live connection string that cannot be read is treated like a server: no working file, and
    // no message.
    try {
        const DatabaseTarget live = DatabaseTarget::fromConnectionString(EngineContext::global().connString);
        if (live.kind == DatabaseTarget::Kind::File)
            return live.file;
    } catch (const AppError&) {
    }
    return {};
}

void frmConfig::cmdCreate_Click() {
    if (chosenKind() == 2) {
        // The server window starts from the live context, not from the connection shown in this
        // window.
        frmCreateSQLDB window(EngineContext::global(), this);
        window.exec();
        if (window.created())
            fraEnvironment_->setTitle(QStringLiteral("VAD database is created successfully!"));
        return;
    }
    createFileDatabase();
}

// Changes the window only, apart from the new file itself: the settings and the live connection
// wait for Apply.
void frmConfig::createFileDatabase() {
    NewFileRequest request{txtDbLocation_->text(), txtNewCPIDB_->text(), EngineContext::global().accessLoc,
                           workingFile()};
    try {
        const NewFileOutcome outcome = CreateFileDatabase(request);
        // A refusal leaves the boxes and the connection untouched and returns the user to the new
        // name.
        if (outcome == NewFileOutcome::Refused) {
            txtNewCPIDB_->setFocus();
            return;
        }
        // The name is taken back from the request, so the box carries it as the call left it.
        txtNewCPIDB_->setText(request.name);
        // This must come before the connection is rebuilt, which reads txtCPIDB_. With "/data/", a
        // default of "A.db3" and a new "B.db3", a ticked box gives "/data/B.db3"; an unticked one
        // keeps "/data/A.db3".
        if (chkDefaultDB_->isChecked())
            txtCPIDB_->setText(txtNewCPIDB_->text());
        ConnectionParts parts = ParseConnectionString(txtConnStr_->text(), false);
        parts[PartDataSource] = txtDbLocation_->text() + txtCPIDB_->text();
        txtConnStr_->setText(BuildConnectionString(parts, false));
        // An outcome that is neither Refused nor Created still updates the boxes and the
        // connection, but announces no creation.
        if (outcome == NewFileOutcome::Created)
            fraEnvironment_->setTitle(QStringLiteral("VAD database is created successfully!"));
    } catch (const AppError& e) {
        fraEnvironment_->setTitle(QStringLiteral("VAD database is NOT created successfully!"));
        modErrHandler::ShowAppError(e.number(), QStringLiteral("Create DB, frmConfig"), e.description());
    }
}
