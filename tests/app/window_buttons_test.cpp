#include "app/command_table.h"
#include "app/start_menu_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/clicks/button_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

// Menu items that open no window: they end or rearrange the program, or act on the
// window in front.
const QSet<QString> kNoWindow = {
    QStringLiteral("mnuSave"),           QStringLiteral("mnuDelete"),        QStringLiteral("mnuPrint"),
    QStringLiteral("mnuClose"),          QStringLiteral("mnuExit"),          QStringLiteral("mnuSystemReset"),
    QStringLiteral("mnuOptionsToolbar"), QStringLiteral("mnuWindowCascade"), QStringLiteral("mnuWindowTile"),
    QStringLiteral("mnuWindowArrange"),  QStringLiteral("mnuHow"),
};

// The push and tool buttons of a window that it shows and that run nothing.
QStringList idleButtons(const QWidget* window) {
    QStringList idle;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString key = ButtonRecord::keyOf(button);
        if (button->isVisible() && !key.isEmpty() && ButtonRecord::isCommand(button) &&
            !ButtonRecord::hasReceiver(button))
            idle << key;
    }
    return idle;
}

}  // namespace

// The buttons by which a window closes itself without doing its work.
const QStringList kClosingButtons = {QStringLiteral("cmdCancel"), QStringLiteral("cmdClose"),
                                     QStringLiteral("cmdcancelP"), QStringLiteral("exitbutton")};

// The window's own Cancel (or Close) button, when it shows one the user can press.
QAbstractButton* closingButton(const QWidget* window) {
    for (const QString& name : kClosingButtons)
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name))
            if (button->isVisible() && button->isEnabled())
                return button;
    return nullptr;
}

// Every window the command table opens from the menus and the start menu, with every
// modal window that shows on the way: each push or tool button it shows runs
// something, and its Cancel (or Close) button closes it. The screen tests' record of
// the buttons (tests/support/clicks) takes in every button shown here, so that the
// check after all screen tests asks each of them to be clicked with the mouse in some
// test.
class WindowButtons : public ExampleProgramTest {
protected:
    // Looks at each modal window as it shows, then closes it by its Cancel button, or as
    // the window's close button would when it has none.
    void watchModalWindows() {
        QObject::connect(&modalTimer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                look(modal);
                close(modal);
            }
        });
        modalTimer_.start(20);
    }
    void look(const QWidget* window) {
        windows << window->objectName();
        idle << idleButtons(window);
    }
    void close(QWidget* window) {
        const QPointer<QWidget> open = window;
        if (QAbstractButton* button = closingButton(window)) {
            const QString key = ButtonRecord::keyOf(button);
            clickWithMouse(button);
            QCoreApplication::processEvents();
            if (open && open->isVisible())
                stayed << key;
        }
        if (open)
            open->close();
    }
    // Looks at the windows open in the main area and beside it, then closes them
    // without saving.
    void lookAndCloseWindows() {
        QCoreApplication::processEvents();
        QList<QPointer<QWidget>> open;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (sub->widget())
                open << sub->widget();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main && top->isVisible() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
                open << top;
        const QMessageBox::StandardButton saved = shell->program.answer;
        shell->program.answer = QMessageBox::No;
        for (const QPointer<QWidget>& window : open) {
            if (!window)
                continue;
            look(window);
            close(window);
        }
        QCoreApplication::processEvents();
        shell->program.answer = saved;
    }

    QStringList windows;
    QStringList idle;    // push or tool buttons that run nothing
    QStringList stayed;  // Cancel buttons whose window stayed open

private:
    QTimer modalTimer_;
};

TEST_P(WindowButtons, EveryWindowTheCommandTableOpensHasButtonsThatRunSomethingAndItsCancelClosesIt) {
    // A compiled month opens the archive and the time series report; an outlet without
    // weight opens the data check's list.
    const int estSN = scalar(QStringLiteral("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5")).toInt();
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, [Code], Curr_Date) VALUES (?, '11', ?)"),
         {estSN, QDate(2002, 8, 1)});
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 0 WHERE EstSN = ?"), {estSN});
    watchModalWindows();
    look(main);
    for (const MenuRow& row : CommandTable::menuItems()) {
        if (kNoWindow.contains(row.control) || row.action.command.isEmpty())
            continue;
        QAction* item = main->menuItem(row.control);
        ASSERT_NE(item, nullptr) << row.control.toStdString();
        item->setEnabled(true);
        item->trigger();
        lookAndCloseWindows();
    }
    for (int n = 1; n <= CommandTable::startButtons().size(); ++n) {
        StartMenuWindow* start = main->startMenu() ? main->startMenu() : main->showStartMenu();
        clickWithMouse(start->button(n));
        lookAndCloseWindows();
    }
    EXPECT_TRUE(idle.isEmpty()) << idle.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(stayed.isEmpty()) << stayed.join(QLatin1Char(' ')).toStdString();
    // The menus reach the windows of every subject, and their dialogs.
    for (const char* name :
         {"frmEstNew",     "frmEstEdit",    "frmMain",       "frmRemImputed", "frmVariety",     "frmDataChecker",
          "frmDateSetter", "frmCompile1",   "frmActiveProd", "frmAvgPrice",   "frmEstSel",      "frmWeightTemp",
          "frmInOut",      "frmSelectProd", "frmSelectInd",  "frmWtDist",     "frmReSetWeight", "frmDBTransition",
          "frmUpdate",     "frmFRpt",       "frmConfig",     "frmAbout"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(name))) << name;
}

VAD_BOTH_KINDS(WindowButtons);
