// Every window of the menus that offers a Save is one the SavingWindows table tries (its
// user's changes written alone, other users' asked about), or one that stores no record
// its user changed.
#include "tests/app/saving_window_names.h"
#include "tests/app/window_walk.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QSet>

namespace {

// Whether a window offers a Save: a button or a menu item named as one.
bool offersSave(const QWidget& window) {
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->objectName().startsWith(QLatin1String("cmdSave")))
            return true;
    for (const QAction* item : window.findChildren<QAction*>())
        if (item->objectName().startsWith(QLatin1String("mnuFileSave")))
            return true;
    return false;
}

// The windows with a Save that neither list holds.
QStringList unlisted(const QSet<QString>& saving) {
    QStringList names;
    for (const QString& name : saving)
        if (!SavingWindowNames::tried().contains(name) && !SavingWindowNames::savingNoEdits().contains(name))
            names << name;
    names.sort();
    return names;
}

class SavingWindowsOfTheMenus : public WindowWalk {
protected:
    void lookAt(QWidget& window) override {
        if (offersSave(window))
            saving << window.objectName();
    }
    QSet<QString> saving;
};

TEST_P(SavingWindowsOfTheMenus, EveryWindowWithASaveIsInTheSavingWindowsTable) {
    prepareData();
    walkEveryWindow();
    EXPECT_GT(windows.size(), 30);
    EXPECT_EQ(unlisted(saving), QStringList()) << "windows with a Save that the SavingWindows table does not try";
    // Windows the menus open with a Save, of both lists.
    for (const char* name : {"frmReSetWeight", "frmWtDist", "frmVariety", "frmMain", "frmEstNew"})
        EXPECT_TRUE(saving.contains(QLatin1String(name))) << name;
}

// A window with a Save button that neither list holds is named.
TEST_P(SavingWindowsOfTheMenus, AWindowWithASaveMissingFromTheTableIsNamed) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmPlanted"));
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setObjectName(QStringLiteral("cmdSave"));
    ASSERT_TRUE(offersSave(window));
    EXPECT_EQ(unlisted({QStringLiteral("frmPlanted"), QStringLiteral("frmProd"), QStringLiteral("frmReport")}),
              QStringList{QStringLiteral("frmPlanted")});
    save->setObjectName(QStringLiteral("cmdCancel"));
    EXPECT_FALSE(offersSave(window));
}

VAD_BOTH_KINDS(SavingWindowsOfTheMenus);

}  // namespace
