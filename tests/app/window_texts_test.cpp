// Every window of the menus reads whole on a screen of 1024 x 768: no heading, number,
// label, caption or panel text cut, and every grid of numbers shows its first column of
// numbers without scrolling sideways.
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "tests/app/window_walk.h"
#include "tests/support/screen/whole_texts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

class WindowTexts : public WindowWalk {
protected:
    void SetUp() override {
        WindowWalk::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        main->showMaximized();
        QCoreApplication::processEvents();
    }
    void lookAt(QWidget& window) override {
        cut << UnfitTexts(window);
        // A grid of numbers shows its first column of numbers without scrolling sideways.
        for (FlexGrid* grid : window.findChildren<FlexGrid*>())
            if (grid->isVisible() && grid->rows() > grid->fixedRows())
                cut << NumbersHidden(*grid, true);
        // A dialog of its own on the screen is as wide as its title in the title bar's
        // bold font, with room for the bar's icon and buttons: the one rule for titles.
        if (auto* dialog = qobject_cast<QDialog*>(&window); dialog && window.isWindow()) {
            const int title = UserPrompts::titleWidth(*dialog);
            if (window.width() < title)
                cut << QStringLiteral("%1 \"%2\" is %3 wide for a title of %4")
                           .arg(window.objectName(), window.windowTitle())
                           .arg(window.width())
                           .arg(title);
        }
    }

    QStringList cut;
};

TEST_P(WindowTexts, EveryWindowOfTheMenusShowsItsTextsWhole) {
    ASSERT_EQ(main->screen()->availableGeometry(), QRect(0, 0, 1024, 768));
    ASSERT_TRUE(main->isMaximized());
    prepareData();
    walkEveryWindow();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(windows.size(), 30);
}

// The check finds a column narrower than its heading and a label narrower than its text,
// planted in a window of the menus.
TEST_P(WindowTexts, ANarrowColumnOrLabelIsFound) {
    Commands::run(CommandId::LoadArea);
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    QWidget& window = *sub->widget();
    auto* grid = child<FlexGrid>(&window, "vsfg");
    EXPECT_TRUE(UnfitTexts(window).isEmpty()) << UnfitTexts(window).join('\n').toStdString();

    grid->setColumnsFitText(false);
    grid->setColumnWidth(0, QFontMetrics(grid->font()).horizontalAdvance(grid->text(0, 0)) / 2);
    const QStringList narrowColumn = UnfitTexts(window);
    ASSERT_FALSE(narrowColumn.isEmpty());
    EXPECT_TRUE(narrowColumn.first().contains(QStringLiteral("vsfg (0, 0) \"%1\"").arg(grid->text(0, 0))))
        << narrowColumn.join('\n').toStdString();

    grid->setColumnsFitText(true);
    auto* label = new QLabel(QStringLiteral("Weights of the areas"), &window);
    label->setObjectName(QStringLiteral("lblPlanted"));
    label->setGeometry(0, 0, label->fontMetrics().horizontalAdvance(label->text()) / 2, 20);
    label->show();
    const QStringList narrowLabel = UnfitTexts(window);
    ASSERT_EQ(narrowLabel.size(), 1) << narrowLabel.join('\n').toStdString();
    EXPECT_TRUE(narrowLabel.first().contains(QStringLiteral("lblPlanted \"Weights of the areas\"")));
}

VAD_BOTH_KINDS(WindowTexts);

}  // namespace
