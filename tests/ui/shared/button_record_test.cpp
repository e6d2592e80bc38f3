/*
 * Checks how a button is keyed, whether something is connected to it and whether it is a command,
 * and then the text file that lists buttons shown and clicked. Each test builds its own sample
 * dialog, whose buttons are wired in different ways: directly, through a group, through an action,
 * by a button box, or not at all. In the last test the recorder is created before the dialog is
 * shown and clicked, and its file is read back once both are gone.
 */
#include "tests/support/clicks/button_record.h"
#include "tests/support/screen/controls.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The record the screen tests keep of the buttons they show and click: what names a
// button, what counts as something running when it is used, and what counts as a click.
namespace {

// The dialog is declared first because the button initialisers pass its address as their parent.
// It is also destroyed after the group, and then deletes the buttons, the action and the box.
struct Window {
    Window() {
        dialog.setObjectName(QStringLiteral("dlgSample"));
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : {static_cast<QWidget*>(connected), static_cast<QWidget*>(idle), static_cast<QWidget*>(save),
                           static_cast<QWidget*>(grouped), static_cast<QWidget*>(option), static_cast<QWidget*>(tool),
                           static_cast<QWidget*>(box)})
            layout->addWidget(w);
        connected->setObjectName(QStringLiteral("cmdGo"));
        idle->setObjectName(QStringLiteral("cmdIdle"));
        // Counts every activation, so click() raises runs just as the mouse does.
        QObject::connect(connected, &QPushButton::clicked, [this] { ++runs; });
        group.addButton(grouped, 1);
        QObject::connect(&group, &QButtonGroup::idClicked, [this](int) { ++runs; });
        // The tool button takes its text from the action, which is where Act in its key comes
        // from.
        tool->setDefaultAction(action);
    }
    QDialog dialog;
    QPushButton* connected = new QPushButton(QStringLiteral("Go"), &dialog);
    QPushButton* idle = new QPushButton(QStringLiteral("Idle"), &dialog);
    QPushButton* save = new QPushButton(QStringLiteral("&Save"), &dialog);
    QPushButton* grouped = new QPushButton(QStringLiteral("One of a group"), &dialog);
    QCheckBox* option = new QCheckBox(QStringLiteral("An option"), &dialog);
    QToolButton* tool = new QToolButton(&dialog);
    QAction* action = new QAction(QStringLiteral("Act"), &dialog);
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QButtonGroup group;
    int runs = 0;
};

TEST(ButtonRecord, AButtonIsNamedByItsWindowAndItsNameOrText) {
    Window w;
    EXPECT_EQ(ButtonRecord::keyOf(w.connected), "dlgSample/cmdGo");
    // Without an object name the text is used, less the ampersand that marks the shortcut: &Save
    // gives Save.
    EXPECT_EQ(ButtonRecord::keyOf(w.save), "dlgSample/Save");
    EXPECT_EQ(ButtonRecord::keyOf(w.tool), "dlgSample/Act");
    // A window without an object name is keyed by its class.
    QDialog unnamed;
    auto* button = new QPushButton(QStringLiteral("OK"), &unnamed);
    EXPECT_EQ(ButtonRecord::keyOf(button), "QDialog/OK");
    // Qt's own: a message box's buttons and a table's corner button.
    QMessageBox message(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(ButtonRecord::keyOf(message.button(QMessageBox::Ok)), "");
    QTableWidget table(2, 2);
    // The table has no accessor for its corner button, so it is looked up among the children.
    for (const QAbstractButton* corner : table.findChildren<QAbstractButton*>())
        EXPECT_EQ(ButtonRecord::keyOf(corner), "");
}

TEST(ButtonRecord, SomethingRunsWhereTheButtonItsGroupOrItsActionIsConnected) {
    Window w;
    EXPECT_TRUE(ButtonRecord::hasReceiver(w.connected));
    EXPECT_FALSE(ButtonRecord::hasReceiver(w.idle));
    EXPECT_TRUE(ButtonRecord::hasReceiver(w.grouped));
    EXPECT_FALSE(ButtonRecord::hasReceiver(w.option));
    // A button box connects itself to the buttons it creates, so Ok has a receiver although the
    // sample connects none.
    EXPECT_TRUE(ButtonRecord::hasReceiver(w.box->button(QDialogButtonBox::Ok)));
    EXPECT_FALSE(ButtonRecord::hasReceiver(w.tool));
    // With a default action, the action's connections decide: this line alone turns the answer
    // from false to true.
    QObject::connect(w.action, &QAction::triggered, [] {});
    EXPECT_TRUE(ButtonRecord::hasReceiver(w.tool));
    EXPECT_TRUE(ButtonRecord::isCommand(w.tool));
    EXPECT_TRUE(ButtonRecord::isCommand(w.connected));
    EXPECT_FALSE(ButtonRecord::isCommand(w.option));
}

// Only a press and a release of the left button inside an enabled button is a click;
// click() called on it is none.
TEST(ButtonRecord, TheRecordHoldsTheButtonsShownAndThoseClickedWithTheMouse) {
    QTemporaryDir dir;
    // The folder sub does not exist yet, so write has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/record.txt"));
    {
        const ButtonRecord::Recorder recorder;
        Window w;
        w.idle->hide();
        w.save->setEnabled(false);
        w.dialog.show();
        clickWithMouse(w.connected);
        w.grouped->click();
        clickWithMouse(w.save);
        QTest::mouseClick(w.option, Qt::RightButton);
        // One run comes from the mouse click on connected, one from grouped->click(). Only the
        // first appears as clicked in the record.
        EXPECT_EQ(w.runs, 2);
        ASSERT_TRUE(recorder.write(path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines are sorted by character code, capitals before small letters, so Save precedes cmdGo.
    // The hidden idle is missing, while save is listed although it is disabled.
    EXPECT_EQ(lines,
              (QStringList{"clicked\tdlgSample/cmdGo", "shown\tdlgSample/Act\tcommand\tunconnected",
                           "shown\tdlgSample/An option\toption\tunconnected", "shown\tdlgSample/OK\tcommand\tconnected",
                           "shown\tdlgSample/One of a group\tcommand\tconnected",
                           "shown\tdlgSample/Save\tcommand\tunconnected",
                           "shown\tdlgSample/cmdGo\tcommand\tconnected"}));
}

}  // namespace
