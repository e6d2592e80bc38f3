/*
 * Shows a white start page with seven buttons and turns each click into a command. A click travels
 * as a text made by commandOf to SWFlash1_FSCommand, which checks for an empty database and
 * reports errors, and from there to runCommand, which starts the matching application command. The
 * constructor only builds the widgets; Form_Load has to be called as well to set the main window's
 * menus and status and to fill in the version. The button number ties caption, object name and
 * command text together, so a change of order touches all three.
 */
#include "app/start_menu.h"

#include "app/app_commands.h"
#include "app/app_version.h"
#include "app/compilation_guard.h"
#include "app/data_guards.h"
#include "app/err_handler.h"
#include "app/main_window.h"
#include "app/mod_util.h"
#include "app/user_prompts.h"
#include "platform/core/app_error.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Button n takes text n - 1, so the order here decides which caption stands over which command in
// runCommand.
const char* const kButtonTexts[7] = {
    "New Outlet",         "List All Outlets", "Item Weights Upload Template", "Pre-Compile Data Check", "Compile",
    "Time Series Report", "Configure"};

// Number 3 gives "on_releaseb3_1". SWFlash1_FSCommand and runCommand compare against these exact
// texts.
QString commandOf(int number) { return QStringLiteral("on_releaseb%1_1").arg(number); }

}  // namespace

frmStartMenu::frmStartMenu(MDIppi& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("frmStartMenu"));
    setWindowTitle(QStringLiteral("Main Manu"));
    // A child widget does not paint its own background unless told to; without this the white set
    // below would not show.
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
    for (int n = 1; n <= 7; ++n) {
        auto* b = new QPushButton(QString::fromUtf8(kButtonTexts[n - 1]), frame);
        b->setObjectName(QStringLiteral("b%1").arg(n));
        b->setMinimumSize(220, 44);
        connect(b, &QPushButton::clicked, this, [this, n] { SWFlash1_FSCommand(commandOf(n)); });
        // Two buttons to a row, filled from the left: button 4 goes to row 1, column 1, and button
        // 7 stands alone in row 3, column 0.
        grid->addWidget(b, (n - 1) / 2, (n - 1) % 2);
        buttons_ << b;
    }
    // This stretch and the one after the frame share the spare height, which keeps the buttons
    // centred between the titles and the version line.
    layout->addStretch();
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addStretch();
    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setStyleSheet(QStringLiteral("font-size: 9.75pt; font-weight: bold; color: darkblue;"));
    layout->addWidget(lblVersion_, 0, Qt::AlignRight);
}

// Numbers count from 1; a number outside the range gives null, which the caller has to expect.
QPushButton* frmStartMenu::button(int number) const {
    return number >= 1 && number <= buttons_.size() ? buttons_[number - 1] : nullptr;
}

// Puts the main window into the state that belongs to the start menu. An AppError on the way is
// reported and skips the remaining steps, so the version label may stay empty.
void frmStartMenu::Form_Load() {
    try {
        main_.startClockPanels();
        main_.setStatusText(QStringLiteral("Ready..."));
        main_.panel(2)->setText(modUtil::GetNetworkUserName());
        main_.menuItem(QStringLiteral("mnuSave"))->setEnabled(false);
        main_.menuItem(QStringLiteral("mnuEdit"))->setEnabled(true);
        main_.menuItem(QStringLiteral("mnuPrint"))->setEnabled(false);
        main_.menuItem(QStringLiteral("mnuDelete"))->setEnabled(false);
        // The start menu is already open, so its own item is disabled; closeEvent enables it
        // again.
        main_.menuItem(QStringLiteral("mnuMain"))->setEnabled(false);
        main_.menuItem(QStringLiteral("mnuClose"))->setEnabled(true);
        // The start menu's version names the database format this build writes.
        lblVersion_->setText(AppVersion::text(2));
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("FormLoad,frmStartMenu"), e.description());
    }
}

void frmStartMenu::SWFlash1_FSCommand(const QString& command, const QString&) {
    try {
        // Buttons 1 and 7, a new outlet and the configuration, work on an empty database, since
        // they are the way to fill or set it up. The other commands need at least one outlet. The
        // test stands inside the try, so an error raised while looking for outlets is reported
        // like one from the command.
        if (command != QLatin1String("on_releaseb1_1") && command != QLatin1String("on_releaseb7_1") &&
            !DataGuards::hasOutlets()) {
            UserPrompts::show(
                {QMessageBox::NoIcon, QStringLiteral("VAV Ozavudaziro"),
                 QStringLiteral("The database is empty, please add at least one Outlet/Product/Variety!")});
            main_.setStatusText(QStringLiteral("The database is empty, please configure Outlet/Product/Variety!"));
            return;
        }
        runCommand(command);
        // Reached only when the command returned without an exception; after an error the status
        // text stays as it was.
        main_.setStatusText(QStringLiteral("Ready..."));
    } catch (const AppError& e) {
        // The user sees the same text whatever the error says; only the error number is passed on
        // from the exception.
        modErrHandler::ShowAppError(e.number(), QStringLiteral("FSCommand,frmStartMenu"),
                                    QStringLiteral("Invalid VAD database format"));
    } catch (const std::exception&) {
        modErrHandler::ShowAppError(ErrorNumber::General, QStringLiteral("FSCommand,frmStartMenu"),
                                    QStringLiteral("Invalid VAD database format"));
    }
}

void frmStartMenu::runCommand(const QString& command) {
    if (command == QLatin1String("on_releaseb1_1"))
        AppCommands::run(QStringLiteral("ZOREngine.AddEstNew"));
    else if (command == QLatin1String("on_releaseb2_1"))
        AppCommands::run(QStringLiteral("frmEstEdit.optListall_Click"));
    else if (command == QLatin1String("on_releaseb3_1"))
        AppCommands::run(QStringLiteral("modItemWeight.ShowItemWeightTemplate"));
    else if (command == QLatin1String("on_releaseb4_1"))
        AppCommands::run(QStringLiteral("modZORVMain.CheckData"));
    else if (command == QLatin1String("on_releaseb5_1")) {
        // Compile goes ahead only if this test passes. When it does not, nothing is started and no
        // message comes from this function; the time series report below is held back in the same
        // way by its named check.
        if (modZORVMain::IsDataAvailable())
            AppCommands::run(QStringLiteral("frmCompile1"));
    } else if (command == QLatin1String("on_releaseb6_1")) {
        if (AppCommands::check(QStringLiteral("modUtil.IsTimeSeriesReportReady")))
            AppCommands::run(QStringLiteral("frmFRpt"));
    } else if (command == QLatin1String("on_releaseb7_1"))
        AppCommands::run(QStringLiteral("modZORVMain.ShowConfig"));
    else
        UserPrompts::inform(kFeatureNotAvailable);
}

void frmStartMenu::closeEvent(QCloseEvent* event) {
    // Undoes the disabling done in Form_Load, so that the start menu can be opened again. The item
    // may be missing, hence the null test.
    if (QAction* item = main_.menuItem(QStringLiteral("mnuMain")))
        item->setEnabled(true);
    event->accept();
}
