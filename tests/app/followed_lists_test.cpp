// A window is marked changed by its user's edits alone: every window of the menus that
// follows a list other windows save (the areas) shows it anew without a change mark.
#include "shell/database_changes.h"
#include "tests/app/window_walk.h"
#include "ui/shared/child_window.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

class FollowedLists : public WindowWalk {
protected:
    void lookAt(QWidget& window) override {
        auto* child = qobject_cast<ChildWindow*>(&window);
        if (!child)
            return;
        // The change mark: the window's word, and its Save buttons as they stand.
        const auto mark = [&] {
            QStringList on{child->hasUnsavedChanges() ? QStringLiteral("changed") : QStringLiteral("unchanged")};
            for (const QPushButton* button : window.findChildren<QPushButton*>())
                if (button->objectName().startsWith(QLatin1String("cmdSave")) && button->isEnabled())
                    on << button->objectName();
            return on;
        };
        const QStringList before = mark();
        // What every save of the area list announces.
        DatabaseChanges::announceAreas();
        QCoreApplication::processEvents();
        if (mark() != before)
            marked << window.objectName() + QStringLiteral(": ") + mark().join(QLatin1Char(' '));
        ++looked;
    }

    QStringList marked;
    int looked = 0;
};

TEST_P(FollowedLists, AListSavedElsewhereMarksNoWindowChanged) {
    prepareData();
    walkEveryWindow();
    EXPECT_EQ(marked, QStringList());
    EXPECT_GT(looked, 20);
}

VAD_BOTH_KINDS(FollowedLists);

}  // namespace
