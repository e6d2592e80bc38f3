#include "platform/ui/updates_paused.h"
#include "tests/support/screen/looks.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window with a bright label that a block hides while its painting is paused, as a
// list hides its grid when a search finds nothing.
struct Shown {
    QWidget window;
    QLabel* label;
    Shown() : label(new QLabel(QStringLiteral("row 1\nrow 2\nrow 3"), &window)) {
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0);"));
        (new QVBoxLayout(&window))->addWidget(label);
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        OnScreen(window);
    }
};

}  // namespace

TEST(UpdatesPaused, AWidgetHiddenInTheBlockLeavesNothingOnTheScreen) {
    Shown shown;
    const QImage before = OnScreen(shown.window);
    {
        const UpdatesPaused paused(*shown.label);
        shown.label->hide();
    }
    EXPECT_TRUE(shown.label->updatesEnabled());
    const QImage after = OnScreen(shown.window);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == AsPainted(shown.window));
}

TEST(UpdatesPaused, PaintingComesBackWhenTheBlockEndsByAnError) {
    Shown shown;
    try {
        const UpdatesPaused paused(*shown.label);
        shown.label->setText(QStringLiteral("other"));
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(shown.label->updatesEnabled());
    EXPECT_TRUE(OnScreen(shown.window) == AsPainted(shown.window));
}

// A block inside another leaves painting off: the outer block turns it back on.
TEST(UpdatesPaused, AnInnerBlockLeavesPaintingToTheOuterOne) {
    Shown shown;
    {
        const UpdatesPaused outer(*shown.label);
        { const UpdatesPaused inner(*shown.label); }
        EXPECT_FALSE(shown.label->updatesEnabled());
    }
    EXPECT_TRUE(shown.label->updatesEnabled());
}
