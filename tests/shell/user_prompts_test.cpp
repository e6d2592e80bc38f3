#include "shell/user_prompts.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"

#include <QInputDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The input box (as "Save Grid" shows it) is wide enough to show the path it proposes
// whole: from its first character to its last, nothing is scrolled out of sight.
TEST(UserPromptsInput, TheBoxShowsTheProposedPathWhole) {
    ProgramStateGuard program;
    UserPrompts::setInputHandler(nullptr);
    const QString proposed = QStringLiteral("/home/price.statistician/Documents/VAD Data/Temp_frmDiveIndicator.txt");
    int shownWidth = -1;
    int textWidth = 0;
    whenModal<QInputDialog>([&](QInputDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        if (edit) {
            // The line scrolls its text as it paints: each place is read after a paint.
            const auto cursorAt = [edit](int position) {
                edit->setCursorPosition(position);
                edit->grab();
                return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            };
            const int end = cursorAt(int(edit->text().size()));
            shownWidth = end - cursorAt(0);
            textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
        }
        dialog->accept();
    });
    const QString answer =
        UserPrompts::input({QStringLiteral("Save the data table to: "), QStringLiteral("Saving Data Table"), proposed});
    EXPECT_EQ(answer, proposed);
    EXPECT_GE(shownWidth, textWidth - 2);
    EXPECT_GT(textWidth, 300);
}

}  // namespace
