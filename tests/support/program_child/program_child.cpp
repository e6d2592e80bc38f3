// The program itself (its start-up, its main window, its end) in a process of its own,
// driven as a person drives it, for the tests that watch how the process ends. It reads
// commands on its standard input, one a line, and tells on its standard output:
//   SHOWN               the main window is shown and loaded
//   DONE <command>      a command's click has returned (its work ended)
//   WAITING             a progress window shows: a wait is under way
//   CLOSED <ms>         the main window was closed (or Exit chosen), at ms of the machine's
//                       monotonic clock
//   MISSING <what>      a command named a control the windows do not have
//   ASKED               the server's password was asked (and answered empty)
// Commands:
//   start <n>           a click on the start menu's button n
//   click <button>      a click on the button of that name in the active child window
//   close               the main window closed as the window system closes it
//   menu <control>      the menu item of that design name chosen with the mouse from the
//                       menus the bar shows (menu mnuExit: File > Exit, told CLOSED as it
//                       is clicked)
//   type <control> <text>  a click into the control of the active child window, then the
//                       text typed key by key where the focus is
//   answer <button>     the button (Yes, No, Cancel) of the box that asks clicked once it
//                       is up, told ANSWERED <ms> of the monotonic clock as it is
#include "app/main_window.h"
#include "app/program_run.h"
#include "app/start_menu_window.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/screen_host.h"

#include <QDeadlineTimer>
#include <QInputDialog>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void run(MainWindow& window, const QString& command) {
    const QString verb = command.section(QLatin1Char(' '), 0, 0);
    const QString what = command.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("close")) {
        say(QStringLiteral("CLOSED %1").arg(QDeadlineTimer::current().deadline()));
        window.windowHandle()->close();
        return;
    }
    if (verb == QLatin1String("answer")) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const QMap<QString, QMessageBox::StandardButton> named = {{QStringLiteral("Yes"), QMessageBox::Yes},
                                                                  {QStringLiteral("No"), QMessageBox::No},
                                                                  {QStringLiteral("Cancel"), QMessageBox::Cancel}};
        if (!box) {
            // The box the command awaits is not up yet: looked for again at a later turn.
            QTimer::singleShot(20, &window, [&window, command] { run(window, command); });
            return;
        }
        QAbstractButton* button = named.contains(what) ? box->button(named.value(what)) : nullptr;
        if (!button) {
            say(QStringLiteral("MISSING ") + command);
            return;
        }
        say(QStringLiteral("ANSWERED %1").arg(QDeadlineTimer::current().deadline()));
        clickWithMouse(button);
        return;
    }
    if (verb == QLatin1String("type")) {
        QWidget* front = window.mdiArea()->activeSubWindow() ? window.mdiArea()->activeSubWindow()->widget() : nullptr;
        QWidget* field = front ? front->findChild<QWidget*>(what.section(QLatin1Char(' '), 0, 0)) : nullptr;
        if (!field) {
            say(QStringLiteral("MISSING ") + command);
            return;
        }
        window.activateWindow();
        clickWithMouse(field);
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClicks(focus, what.section(QLatin1Char(' '), 1));
        say(QStringLiteral("DONE ") + command);
        return;
    }
    if (verb == QLatin1String("menu")) {
        QAction* item = window.menuItem(what);
        for (QAction* top : window.menuBar()->actions())
            if (top->isVisible() && top->menu())
                for (QAction* shown : top->menu()->actions())
                    if (shown->objectName() == what)
                        item = shown;
        if (!item) {
            say(QStringLiteral("MISSING ") + command);
            return;
        }
        // Exit ends the program: its moment is told before the click, which may not return.
        if (what == QLatin1String("mnuExit"))
            say(QStringLiteral("CLOSED %1").arg(QDeadlineTimer::current().deadline()));
        if (!chooseFromMenuBar(window.menuBar(), item))
            say(QStringLiteral("MISSING ") + command);
        return;
    }
    QWidget* button = nullptr;
    if (verb == QLatin1String("start") && window.startMenu())
        button = window.startMenu()->button(what.toInt());
    else if (verb == QLatin1String("click") && window.mdiArea()->activeSubWindow())
        button = window.mdiArea()->activeSubWindow()->widget()->findChild<QAbstractButton*>(what);
    if (!button) {
        say(QStringLiteral("MISSING ") + command);
        return;
    }
    clickWithMouse(button);
    say(QStringLiteral("DONE ") + command);
}

// Reads the commands; each runs at a turn of its own, so that one that waits leaves the
// next to be read and run during its wait, as a person's next action is. Each showing of
// a progress window is told once.
class Driver : public QObject {
public:
    explicit Driver(MainWindow& window) : QObject(&window), window_(window) {
        connect(&input_, &QSocketNotifier::activated, this, &Driver::read);
        connect(&watch_, &QTimer::timeout, this, [this] {
            const bool showing = ShowingProgressWindow() != nullptr;
            answerPasswordPrompt();
            if (showing && !told_)
                say(QStringLiteral("WAITING"));
            told_ = showing;
        });
        watch_.start(20);
        say(QStringLiteral("SHOWN"));
    }

private:
    // The server's password, asked once a run: the test's server asks none, and the user
    // leaves the field empty and presses Enter.
    static void answerPasswordPrompt() {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!prompt || !prompt->isVisible())
            return;
        say(QStringLiteral("ASKED"));
        QTest::keyClick(prompt->focusWidget() ? prompt->focusWidget() : prompt, Qt::Key_Return);
    }

    void read() {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input_.setEnabled(false);
            return;
        }
        pending_.append(buffer, got);
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QString command = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            QTimer::singleShot(0, this, [this, command] { run(window_, command); });
        }
    }

    MainWindow& window_;
    QSocketNotifier input_{STDIN_FILENO, QSocketNotifier::Read};
    QTimer watch_;
    QByteArray pending_;
    bool told_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, [](MainWindow& window) { new Driver(window); });
}
