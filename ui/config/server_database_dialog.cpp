/*
 * Lets the user create a database on a PostgreSQL server from a server name, a way to log on and a
 * new name. The test and the creation both go through masterTarget(), which checks the boxes and
 * fills a target that names the maintenance database, since the new one does not exist yet to
 * connect to. The password stays out of the target and travels beside it in a TypedPassword local
 * to the call. A successful creation leaves its connection string in the window for the caller to
 * read; the window stays open, so another database can follow.
 */
#include "ui/config/server_database_dialog.h"

#include "engine/admin/server_database.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"
#include "platform/db/password_source.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/config/config_texts.h"
#include "ui/config/connection_test_end.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ServerDatabaseDialog::ServerDatabaseDialog(const EngineContext& context, const QString& scriptFolder, QWidget* parent)
    : QDialog(parent), context_(context), scriptFolder_(scriptFolder) {
    setObjectName(QStringLiteral("frmCreateSQLDB"));
    setWindowTitle(QStringLiteral("VAV Ozavudaziro Create SQL Database"));

    auto* frame = new QGroupBox(QStringLiteral("Create SQL Database"), this);
    txtSQLServer_ = new QLineEdit(frame);
    txtSQLServer_->setObjectName(QStringLiteral("txtSQLServer"));
    txtSQLServer_->setPlaceholderText(QStringLiteral("host or host:port"));
    optNT_ = new QRadioButton(QStringLiteral("Operating System Authentication"), frame);
    optNT_->setObjectName(QStringLiteral("optNT"));
    optSQL_ = new QRadioButton(QStringLiteral("PostgreSQL Authentication"), frame);
    optSQL_->setObjectName(QStringLiteral("optSQL"));
    txtUserName_ = new QLineEdit(frame);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtPassword_ = new QLineEdit(frame);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtNewDBName_ = new QLineEdit(frame);
    txtNewDBName_->setObjectName(QStringLiteral("txtNewDBName"));
    lblUserName_ = new QLabel(QStringLiteral("User Name :"), frame);
    lblPassword_ = new QLabel(QStringLiteral("Password   :"), frame);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("1. Enter a  server name:"), frame), 0, 0, 1, 2);
    grid->addWidget(txtSQLServer_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("2. Enter information to logon to the server:"), frame), 2, 0, 1, 2);
    grid->addWidget(optNT_, 3, 0, 1, 2);
    grid->addWidget(optSQL_, 4, 0, 1, 2);
    grid->addWidget(lblUserName_, 5, 0);
    grid->addWidget(txtUserName_, 5, 1);
    grid->addWidget(lblPassword_, 6, 0);
    grid->addWidget(txtPassword_, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("3. Enter a new database Name:"), frame), 7, 0, 1, 2);
    grid->addWidget(txtNewDBName_, 8, 0, 1, 2);

    auto* cmdTestConn = new QPushButton(QStringLiteral("Test Server Connection"), this);
    cmdTestConn->setObjectName(QStringLiteral("cmdTestConn"));
    auto* cmdCreate = new QPushButton(QStringLiteral("Create New DB"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdTestConn);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    optNT_->setChecked(true);
    txtPassword_->clear();
    // The toggled signal is connected further down, so the check set above does not get here by
    // itself and the first state of the boxes is set by hand.
    chooseAuthentication();
    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // either of the two flips optNT_.
    connect(optNT_, &QRadioButton::toggled, this, &ServerDatabaseDialog::chooseAuthentication);
    connect(cmdTestConn, &QPushButton::clicked, this, &ServerDatabaseDialog::testConnection);
    connect(cmdCreate, &QPushButton::clicked, this, &ServerDatabaseDialog::createDatabase);
    connect(cmdCancel, &QPushButton::clicked, this, &ServerDatabaseDialog::reject);
}

void ServerDatabaseDialog::chooseAuthentication() {
    const bool typed = optSQL_->isChecked();
    // The casts give the list one element type, as the labels are declared as QWidget* and the
    // boxes as QLineEdit*. Disabling a box keeps its text.
    for (QWidget* w :
         {lblUserName_, static_cast<QWidget*>(txtUserName_), lblPassword_, static_cast<QWidget*>(txtPassword_)})
        w->setEnabled(typed);
}

// Fills target from the boxes, stopping at the first problem. On false, target may be untouched or
// half filled, so a caller must use it on true alone.
bool ServerDatabaseDialog::masterTarget(DatabaseTarget& target) {
    // The boxes are checked whichever logon is chosen, so a semicolon left in a greyed user or
    // password box stops the work too.
    for (QLineEdit* box : {txtSQLServer_, txtUserName_, txtPassword_, txtNewDBName_}) {
        if (!FitsConnectionString(box->text())) {
            UserPrompts::show({QMessageBox::Warning, kConfigTitle, kSemicolonRefused});
            box->setFocus();
            return false;
        }
    }
    if (txtSQLServer_->text().trimmed().isEmpty()) {
        UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Please enter the server name.")});
        return false;
    }
    target = DatabaseTarget();
    target.kind = DatabaseTarget::Kind::Server;
    target.database = ServerDatabase::MaintenanceDatabase;
    if (!DatabaseTarget::splitServer(txtSQLServer_->text(), target.host, target.port)) {
        UserPrompts::show(
            {QMessageBox::Information, kConfigTitle, QStringLiteral("The server port is not a valid port number.")});
        return false;
    }
    // With operating system authentication target.user keeps its default, and the callers pass a
    // null password source to match.
    if (optSQL_->isChecked()) {
        if (txtUserName_->text().isEmpty()) {
            UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Please enter user name.")});
            return false;
        }
        if (txtPassword_->text().isEmpty()) {
            UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Please enter password.")});
            return false;
        }
        target.user = txtUserName_->text();
    }
    // The connection strings of the new database are built from these values.
    DatabaseTarget fresh = target;
    fresh.database = txtNewDBName_->text().trimmed();
    // connectionString() is called here for the AppError it may throw, and its result is dropped.
    // Trying the new name as well means that createDatabase(), which builds the same string
    // outside any try block once the database exists, does not meet that error too late.
    for (const DatabaseTarget& t : {target, fresh}) {
        try {
            t.connectionString();
        } catch (const AppError& e) {
            UserPrompts::show({QMessageBox::Warning, kConfigTitle, e.description()});
            return false;
        }
    }
    return true;
}

void ServerDatabaseDialog::testConnection() {
    DatabaseTarget master;
    if (!masterTarget(master))
        return;
    // Made for either logon but handed over for the PostgreSQL one alone. It must live until
    // runOnce() returns, which gets its address.
    TypedPassword typed(txtPassword_->text());
    try {
        Connections::runOnce(master, optSQL_->isChecked() ? &typed : nullptr, {},
                             connectingBeside(&context_.hostOrSilent()));
        UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Text connection succeeded! ")});
    } catch (const AppError& e) {
        TellTestNotThrough(QStringLiteral("Text connection failed! "), e, QMessageBox::Information);
    }
}

void ServerDatabaseDialog::createDatabase() {
    const QString name = txtNewDBName_->text().trimmed();
    if (name.isEmpty()) {
        UserPrompts::show(
            {QMessageBox::Information, QString(), QStringLiteral("Please enter a new SQL database name.")});
        return;
    }
    // CREATE DATABASE takes no bound parameter for the name, so a plain identifier is required
    // before the server is touched. PostgreSQL in its standard build cuts identifiers after 63
    // bytes, and a longer name would end up as a different one.
    if (!ServerDatabase::isPlainName(name)) {
        UserPrompts::show({QMessageBox::Information, QString(),
                           QStringLiteral("Invalid database name: use letters, digits and \"_\" only, beginning "
                                          "with a letter or \"_\", at most 63 characters.")});
        txtNewDBName_->setFocus();
        return;
    }
    DatabaseTarget master;
    if (!masterTarget(master))
        return;
    TypedPassword typed(txtPassword_->text());
    PasswordSource* passwords = optSQL_->isChecked() ? &typed : nullptr;

    QString failure;
    {
        // The block ends the life of the wait cursor before either message box below opens.
        WaitCursor wait;
        failure = ServerDatabase::create(context_, scriptFolder_, master, passwords, name);
    }
    // An empty text means success; otherwise it is the reason, shown after the fixed words.
    if (!failure.isEmpty()) {
        UserPrompts::show({QMessageBox::Critical, kConfigTitle, QStringLiteral("SQL DB is not created. ") + failure});
        return;
    }
    // Set on success and not reset by a later failure, so created() and createdConnection() keep
    // speaking of the last database that was made.
    created_ = true;
    // The new database shares host, port and user with the maintenance target and differs in its
    // name alone; the password is not part of it.
    DatabaseTarget fresh = master;
    fresh.database = name;
    createdConnection_ = fresh.connectionString();
    UserPrompts::show({QMessageBox::Information, kConfigTitle,
                       QStringLiteral("A new VAD SQL database is created successfully. \n"
                                      "Please use 'Configure DataSource' to make it as your default database.")});
}
