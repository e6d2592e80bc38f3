/*
 * Builds the start menu window and turns its button clicks into actions of the main window. The
 * constructor makes one button per row of the command table; a click passes a command text to
 * SWFlash1_FSCommand, which finds the row again by that text and has the main window run the row's
 * action. Form_Load is a separate step after construction: it fills the version label and sets the
 * main window's menu entries and status line. Closing the window gives the MainMenu entry back and
 * sets the closed mark.
 */
#include "app/start_menu_window.h"

#include "app/command_table.h"
#include "app/main_window.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "shell/commands.h"
#include "shell/data_guards.h"
#include "shell/error_reporter.h"
#include "shell/program_version.h"
#include "shell/user_prompts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both the clicks and the handler's search build their text here, so the two always agree: 3 gives
// "on_releaseb3_1".
QString commandOf(int number) { return QStringLiteral("on_releaseb%1_1").arg(number); }

}  // namespace

StartMenuWindow::StartMenuWindow(const EngineContext& context, MainWindow& main, QWidget* parent)
    : QWidget(parent), context_(context), main_(main) {
    setObjectName(QStringLiteral("frmStartMenu"));
    setWindowTitle(QStringLiteral("Main Manu"));
    // Without this the white Window colour set below would not be painted when the widget sits
    // inside another one.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Consumer Price Index Compilation"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setStyleSheet(QStringLiteral("font-family: Tahoma; font-size: 26pt; color: blue;"));
    auto* subtitle = new QLabel(QStringLiteral("Ziredavo Ziruv Adeda Rarovide"), this);
    subtitle->setObjectName(QStringLiteral("Label2"));
    subtitle->setStyleSheet(QStringLiteral("font-family: Tahoma; font-size: 15.75pt; color: darkred;"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);

    // The buttons stand where the movie stood, in the frame "SWFlash1".
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("SWFlash1"));
    auto* grid = new QGridLayout(frame);
    const QList<StartRow>& rows = CommandTable::startButtons();
    // Numbers start at 1 and rows at 0, hence the n - 1 throughout this loop.
    for (int n = 1; n <= rows.size(); ++n) {
        auto* b = new QPushButton(rows[n - 1].caption, frame);
        b->setObjectName(QStringLiteral("b%1").arg(n));
        b->setMinimumSize(220, 44);
        // n is captured by value, so each button keeps its own number after the loop moves on.
        connect(b, &QPushButton::clicked, this, [this, n] { SWFlash1_FSCommand(commandOf(n)); });
        grid->addWidget(b, (n - 1) / 2, (n - 1) % 2);
        buttons_ << b;
    }
    // This stretch and the one after the frame share the spare height, which keeps the buttons
    // midway between the titles and the version label.
    layout->addStretch();
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addStretch();
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("lblVersion"));
    version_->setStyleSheet(QStringLiteral("font-size: 9.75pt; font-weight: bold; color: darkblue;"));
    layout->addWidget(version_, 0, Qt::AlignRight);
}

// Returns null for a number outside the buttons made, so callers must test the result.
QPushButton* StartMenuWindow::button(int number) const {
    return number >= 1 && number <= buttons_.size() ? buttons_[number - 1] : nullptr;
}

void StartMenuWindow::Form_Load() {
    try {
        main_.startClockPanels();
        main_.setStatusText(QStringLiteral("Ready..."));
        main_.panel(2)->setText(GetNetworkUserName());
        using Item = MainFrame::MenuItem;
        main_.setMenuEnabled(Item::Save, false);
        main_.setMenuEnabled(Item::Edit, true);
        main_.setMenuEnabled(Item::Print, false);
        main_.setMenuEnabled(Item::Delete, false);
        // Pairs with closeEvent, which enables the entry again when this window goes.
        main_.setMenuEnabled(Item::MainMenu, false);
        main_.setMenuEnabled(Item::Close, true);
        // The start menu's version names the database format this build writes.
        version_->setText(ProgramVersion::text(2));
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("FormLoad,frmStartMenu"), e.description());
    }
}

void StartMenuWindow::SWFlash1_FSCommand(const QString& command, const QString&) {
    try {
        const StartRow* row = nullptr;
        const QList<StartRow>& rows = CommandTable::startButtons();
        for (int n = 1; n <= rows.size(); ++n)
            if (command == commandOf(n))
                row = &rows[n - 1];
        // A command that matches no row is also held to the outlet test, so on an empty database
        // it gets the empty-database message and not the "feature not available" one.
        if ((!row || row->needsOutlets) && !DataGuards::hasOutlets(context_)) {
            UserPrompts::show(
                {QMessageBox::NoIcon, QStringLiteral("VAV Ozavudaziro"),
                 QStringLiteral("The database is empty, please add at least one Outlet/Product/Variety!")});
            main_.setStatusText(QStringLiteral("The database is empty, please configure Outlet/Product/Variety!"));
            // Returning here skips the "Ready..." below, so the status line keeps the
            // empty-database text.
            return;
        }
        if (row)
            main_.runAction(row->action);
        else
            UserPrompts::inform(kFeatureNotAvailable);
        // Reached only when nothing was thrown; after an exception the status line is left as it
        // stands.
        main_.setStatusText(QStringLiteral("Ready..."));
    } catch (const AppError& e) {
        // Only a database that opened and is not this program's is told as a bad one. A
        // stop, a database that could not be opened (a server out of reach or silent, a
        // file or database missing), one another program or user holds, or a command
        // refused says so in its own words: the database itself may be sound.
        const bool ownWords = e.number() == ErrorNumber::Cancelled || e.number() == ErrorNumber::Connection ||
                              e.number() == ErrorNumber::Refused || SaveClash::toldPlainly(e);
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("FSCommand,frmStartMenu"),
                                    ownWords ? e.description() : QStringLiteral("Invalid VAD database format"));
    } catch (const std::exception&) {
        // Other standard exceptions have no error number of this program, so they are reported
        // under General.
        ErrorReporter::ShowAppError(ErrorNumber::General, QStringLiteral("FSCommand,frmStartMenu"),
                                    QStringLiteral("Invalid VAD database format"));
    }
}

void StartMenuWindow::closeEvent(QCloseEvent* event) {
    main_.setMenuEnabled(MainFrame::MenuItem::MainMenu, true);
    // The object may outlive its closing for a while; isClosed() lets others tell.
    closed_ = true;
    event->accept();
}
