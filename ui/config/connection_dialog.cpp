/*
 * Edits a connection string in a modal dialog with one page for a database file and one for a
 * server. The constructor fills the fields from the given string, and editedString() builds a new
 * one from the visible page. Test and OK both pass through valuesFit() first, so no string is used
 * that the fields cannot express. The password never enters the string: it goes to the password
 * source, or for a test straight to the connection. The result changes only on OK, so Cancel hands
 * back the starting string.
 */
#include "ui/config/connection_dialog.h"

#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"
#include "platform/db/password_source.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "ui/config/config_texts.h"
#include "ui/config/connection_test_end.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {}

// The result starts as the given string, which is what edit() returns when the dialog is
// cancelled. The password source may be null, and each use checks for that or passes it on as it
// is.
ConnectionDialog::ConnectionDialog(const QString& start, PasswordSource* passwords, EngineHost& host, QWidget* parent)
    : QDialog(parent), passwords_(passwords), host_(host), result_(start) {
    setObjectName(QStringLiteral("ConnectionDialog"));
    setWindowTitle(QStringLiteral("Connection Properties"));

    auto* kindBox = new QGroupBox(QStringLiteral("Database kind"), this);
    optFile_ = new QRadioButton(QStringLiteral("SQLite database file"), kindBox);
    optFile_->setObjectName(QStringLiteral("optFile"));
    optServer_ = new QRadioButton(QStringLiteral("PostgreSQL server database"), kindBox);
    optServer_->setObjectName(QStringLiteral("optServer"));
    auto* kindLayout = new QVBoxLayout(kindBox);
    kindLayout->addWidget(optFile_);
    kindLayout->addWidget(optServer_);

    pages_ = new QStackedWidget(this);
    auto* filePage = new QWidget(pages_);
    txtFile_ = new QLineEdit(filePage);
    txtFile_->setObjectName(QStringLiteral("txtFile"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), filePage);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile_, 1);
    fileRow->addWidget(browse);
    auto* fileForm = new QFormLayout(filePage);
    fileForm->addRow(QStringLiteral("Database file:"), fileRow);
    pages_->addWidget(filePage);

    auto* serverPage = new QWidget(pages_);
    txtHost_ = new QLineEdit(serverPage);
    txtHost_->setObjectName(QStringLiteral("txtHost"));
    spnPort_ = new QSpinBox(serverPage);
    spnPort_->setObjectName(QStringLiteral("spnPort"));
    // The valid TCP port numbers without 0; 5432 is the usual PostgreSQL port and stays when the
    // starting string yields no other.
    spnPort_->setRange(1, 65535);
    spnPort_->setValue(5432);
    txtDatabase_ = new QLineEdit(serverPage);
    txtDatabase_->setObjectName(QStringLiteral("txtDatabase"));
    txtUser_ = new QLineEdit(serverPage);
    txtUser_->setObjectName(QStringLiteral("txtUser"));
    txtPassword_ = new QLineEdit(serverPage);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    // Without a keyring service nothing keeps the password: it is asked at each start.
    txtPassword_->setPlaceholderText(passwords_ && passwords_->keeps() ? QStringLiteral("(kept in the keyring)")
                                                                       : QStringLiteral("(asked at each start)"));
    auto* serverForm = new QFormLayout(serverPage);
    serverForm->addRow(QStringLiteral("Host:"), txtHost_);
    serverForm->addRow(QStringLiteral("Port:"), spnPort_);
    serverForm->addRow(QStringLiteral("Database:"), txtDatabase_);
    serverForm->addRow(QStringLiteral("User name:"), txtUser_);
    serverForm->addRow(QStringLiteral("Password:"), txtPassword_);
    pages_->addWidget(serverPage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* cmdTest = buttons->addButton(QStringLiteral("Test Connection"), QDialogButtonBox::ActionRole);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kindBox);
    layout->addWidget(pages_);
    layout->addWidget(buttons);

    // Start from the given string: whatever of it can be read.
    const ConnectionParts parts = ParseConnectionString(start, false);
    if (parts[PartProvider] == ProviderPostgreSQL) {
        optServer_->setChecked(true);
        QString host;
        // The port goes into the box only if the server text could be split, so an unreadable one
        // leaves the default standing.
        int port = 5432;
        if (DatabaseTarget::splitServer(parts[PartDataSource], host, port))
            spnPort_->setValue(port);
        txtHost_->setText(host);
        txtDatabase_->setText(parts[PartInitialCatalog]);
        txtUser_->setText(parts[PartUserId]);
    } else {
        // Everything that is not PostgreSQL lands here, including an empty string or an unknown
        // provider, so one of the two buttons is checked from the start.
        optFile_->setChecked(true);
        txtFile_->setText(parts[PartDataSource]);
    }
    // Called by hand because the buttons were set before their signal is connected below; without
    // it the page might not match the checked button.
    showKind();

    // One button's signal is enough: radio buttons with the same parent exclude each other, so
    // choosing the server also toggles the file button.
    connect(optFile_, &QRadioButton::toggled, this, &ConnectionDialog::showKind);
    connect(browse, &QPushButton::clicked, this, &ConnectionDialog::browse);
    connect(cmdTest, &QPushButton::clicked, this, &ConnectionDialog::test);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionDialog::reject);
}

// Runs the dialog to its end and ignores the exec() result, because the string alone carries the
// outcome. A caller cannot tell Cancel from an OK that changed nothing.
QString ConnectionDialog::edit(const QString& start, PasswordSource* passwords, EngineHost& host, QWidget* parent) {
    ConnectionDialog dialog(start, passwords, host, parent);
    dialog.exec();
    return dialog.connectionString();
}

// The indexes follow the order in which the constructor adds the pages: the file page first, then
// the server page.
void ConnectionDialog::showKind() { pages_->setCurrentIndex(optFile_->isChecked() ? 0 : 1); }

void ConnectionDialog::browse() {
    const QString file = FileDialogs::ask(this, {FileDialogs::Request::Kind::Open,
                                                 QStringLiteral("Database file"),
                                                 txtFile_->text(),
                                                 {QStringLiteral("SQLite format (*.db3)")}})
                             .path;
    // A cancelled file choice gives an empty path and must not wipe out what was typed.
    if (!file.isEmpty())
        txtFile_->setText(file);
}

// Only the visible page counts; values left on the other page are ignored. Outer blanks are
// trimmed, and the password is left out on purpose of the string, which ends up in the stored
// settings. The builders can throw AppError, so valuesFit() has to come before any unguarded call.
QString ConnectionDialog::editedString() const {
    if (optFile_->isChecked())
        return FileConnectionString(txtFile_->text().trimmed());
    return ServerConnectionString(txtHost_->text().trimmed(), spnPort_->value(), txtDatabase_->text().trimmed(),
                                  txtUser_->text().trimmed());
}

bool ConnectionDialog::valuesFit() {
    // The password is checked with the server fields even though editedString() does not use it.
    const QList<QLineEdit*> boxes = optFile_->isChecked()
                                        ? QList<QLineEdit*>{txtFile_}
                                        : QList<QLineEdit*>{txtHost_, txtDatabase_, txtUser_, txtPassword_};
    for (QLineEdit* box : boxes) {
        // Stops at the first box that does not fit and puts the focus there, so the user meets one
        // message at a time.
        if (!FitsConnectionString(box->text())) {
            UserPrompts::show({QMessageBox::Warning, kConfigTitle, kSemicolonRefused});
            box->setFocus();
            return false;
        }
    }
    // The name of another part inside a value would be read in that part's place.
    try {
        // The built string is thrown away; the call is made only to see whether building it
        // throws.
        editedString();
    } catch (const AppError& e) {
        UserPrompts::show({QMessageBox::Warning, kConfigTitle, e.description()});
        return false;
    }
    return true;
}

void ConnectionDialog::test() {
    if (!valuesFit())
        return;
    try {
        const DatabaseTarget target = DatabaseTarget::fromConnectionString(editedString());
        // This object must outlive the runOnce() call, since the source below may point to it. It
        // serves this one test and the typed password is not remembered.
        TypedPassword typed(txtPassword_->text());
        // A typed password takes precedence; an empty box falls back to the given source, which
        // may know the login's password already.
        PasswordSource* source = txtPassword_->text().isEmpty() ? passwords_ : &typed;
        Connections::runOnce(target, source, {}, connectingBeside(&host_));
        // Reached only when the connection did not throw. Each failure goes to the handler, which
        // also covers a test that was stopped before it could give a result.
        UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Test Connection Succeeded")});
    } catch (const AppError& e) {
        TellTestNotThrough(QStringLiteral("Test Connection Failed"), e);
    }
}

void ConnectionDialog::accept() {
    if (!valuesFit())
        return;
    // Set before the password step, so the edited string is returned even if that step throws. A
    // file database has no login and skips the step.
    result_ = editedString();
    if (optServer_->isChecked() && passwords_) {
        try {
            const DatabaseTarget target = DatabaseTarget::fromConnectionString(result_);
            if (!txtPassword_->text().isEmpty())
                passwords_->remember(target, txtPassword_->text());
            else
                // The login's password is settled while this dialog is still in front (the
                // keyring, else the user is asked): the connection test that follows its
                // close then asks nothing, and no prompt opens after the close, where it
                // would take the click the user already aimed at the window (Apply).
                passwords_->passwordFor(target);
        } catch (const AppError&) {
            // An incomplete server string: the window refuses it and nothing is worth keeping.
        }
    }
    // The dialog closes even after the exception above; cmdDataSource_Click() then checks the
    // server and database names and tells the user which is missing.
    QDialog::accept();
}
