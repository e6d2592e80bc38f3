#include "tests/app/window_walk.h"
#include "tests/support/clicks/button_record.h"

#include <QAbstractButton>

namespace {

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

// Every window the command table opens from the menus and the start menu, with every
// modal window that shows on the way: each push or tool button it shows runs
// something, and its Cancel (or Close) button closes it. The screen tests' record of
// the buttons (tests/support/clicks) takes in every button shown here, so that the
// check after all screen tests asks each of them to be clicked with the mouse in some
// test.
class WindowButtons : public WindowWalk {
protected:
    void lookAt(QWidget& window) override { idle << idleButtons(&window); }

    QStringList idle;  // push or tool buttons that run nothing
};

TEST_P(WindowButtons, EveryWindowTheCommandTableOpensHasButtonsThatRunSomethingAndItsCancelClosesIt) {
    prepareData();
    walkEveryWindow();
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
