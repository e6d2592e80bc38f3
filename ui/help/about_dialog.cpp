/*
 * Builds the About window and keeps at most one from showAbout() alive. Form_Load() fills the
 * version line: it asks the table store for the version of the database that databaseInUse() names
 * and falls back to 0 when that fails, so the window opens without a usable database too. The
 * window keeps a reference to the engine context, which must outlive it. The system information
 * button starts the first desktop tool that can be found and launched.
 */
#include "ui/help/about_dialog.h"

#include "engine/store/engine_context.h"
#include "engine/store/engine_part.h"
#include "engine/store/table_store.h"
#include "platform/core/app_error.h"
#include "platform/db/database_target.h"
#include "shell/program_version.h"
#include "shell/user_prompts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const EngineContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), context_(context) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About VAD Compilation Model"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(QStringLiteral("Redozaro Varur Aveve Vodezevuzez System"), this));
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Version:"), this));
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("lblVersion"));
    versionRow->addWidget(version_, 1);
    layout->addLayout(versionRow);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Program last updated:"), this));
    auto* lblTime = new QLabel(QStringLiteral("03/12/2009"), this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    timeRow->addWidget(lblTime, 1);
    layout->addLayout(timeRow);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &AboutDialog::cmdOK_Click);
    connect(sysInfo, &QPushButton::clicked, this, &AboutDialog::cmdSysInfo_Click);
    // Its size is fixed from its layout, which must hold the title's width first.
    UserPrompts::wideAsTitle(*this);
    setFixedSize(sizeHint());
}

AboutDialog* AboutDialog::showAbout(const EngineContext& context, QWidget* parent) {
    // The QPointer turns null by itself when WA_DeleteOnClose deletes the window, so the next call
    // builds a new one. While a window is open, a further call raises it, ignores context and
    // parent, and does not read the version again.
    static QPointer<AboutDialog> window;
    if (!window) {
        window = new AboutDialog(context, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
    }
    window->show();
    window->raise();
    return window;
}

// The name of the database in use: its file's, or on a server, which keeps no file name,
// the database the connection names.
QString AboutDialog::databaseInUse() const {
    if (!context_.dbName.isEmpty())
        return context_.dbName;
    try {
        // A server connection to the database "plant" yields "plant".
        const DatabaseTarget target = DatabaseTarget::fromConnectionString(context_.connString);
        if (target.kind == DatabaseTarget::Kind::Server)
            return target.database;
    } catch (const AppError&) {
        // no database configured
    }
    // Reached when the connection string cannot be read, and for a file database whose dbName is
    // empty.
    return {};
}

void AboutDialog::Form_Load() {
    int version = 0;
    try {
        // A false return and an exception end the same way. The version goes in by reference, so
        // it is set back to 0 in case the failed call wrote to it.
        if (!EnginePart<TableStore>(context_).GetDBVersion(databaseInUse(), version))
            version = 0;
    } catch (...) {
        // No exception may leave here: showAbout() has already stored the window in its static
        // pointer but not shown it, and the next call would skip Form_Load() and show it without a
        // version.
        version = 0;
    }
    version_->setText(ProgramVersion::text(version));
}

QString AboutDialog::versionText() const { return version_->text(); }

// Esc closes the window as "OK" does (QDialog's reject); the window is never modal.
void AboutDialog::cmdOK_Click() { close(); }

void AboutDialog::cmdSysInfo_Click() { StartSysInfo(); }

void AboutDialog::StartSysInfo() {
    // The desktop's system information tools, in the order they are looked for.
    for (const char* tool : {"hardinfo", "hardinfo2", "gnome-system-monitor", "plasma-systemmonitor", "ksysguard"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(tool));
        // A tool that is found but does not start does not end the search; the next one is tried.
        // A detached tool goes on running after this program ends.
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    UserPrompts::inform(QStringLiteral("System Information Is Unavailable At This Time"));
}
