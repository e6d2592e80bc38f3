#include "shell/user_prompts.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/support/screen/program_state_guard.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

// A report whose lines set their figures apart by tabs (the compaction's sizes) shows the
// figures one under the other, whatever the widths of the labels before them.
TEST(UserPromptsBox, FiguresSetApartByTabsStandInOneColumn) {
    ProgramStateGuard program;
    UserPrompts::setBoxHandler(nullptr);
    const QString report =
        QStringLiteral("\n/data/RIV_Avuruva.db3\t\t\n\nOriginal File Size\t\t1,234,567   Bytes     \n"
                       "Compressed File Size\t1,000,000   Bytes     \nFile Space Freed Up\t234,567     Bytes     \n"
                       "Compression Percentage\t19.00%      ");
    QList<PaintedText> painted;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label)
            painted = PaintedTexts(*label);
        box->accept();
    });
    UserPrompts::show({QMessageBox::Information, QStringLiteral("Database Maintenance Info"), report});
    QList<qreal> figures;
    QList<qreal> labels;
    for (const PaintedText& t : painted) {
        if (t.text.startsWith(QLatin1Char('1')) || t.text.startsWith(QLatin1Char('2')))
            figures << t.place.left();
        if (t.text.contains(QStringLiteral("Size")) || t.text.contains(QStringLiteral("Freed")) ||
            t.text.contains(QStringLiteral("Percentage")))
            labels << t.place.left();
    }
    ASSERT_EQ(figures.size(), 4) << painted.size();
    ASSERT_EQ(labels.size(), 4);
    for (const qreal x : figures) {
        EXPECT_EQ(x, figures.first());
        EXPECT_GT(x, labels.first());
    }
    for (const qreal x : labels)
        EXPECT_EQ(x, labels.first());
}

}  // namespace

// A box and a question are as wide as their titles, which the title bar shows whole.
TEST(UserPromptsBox, ABoxAndAQuestionAreAsWideAsTheirTitles) {
    ProgramStateGuard program;
    UserPrompts::setBoxHandler(nullptr);
    UserPrompts::setInputHandler(nullptr);
    const QString title = QStringLiteral("Editing Notes for Product: 01.1.1.1.01 for Outlet O-0005");
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleText = QFontMetrics(bold).horizontalAdvance(title);
    int boxWidth = 0, questionWidth = 0;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        boxWidth = box->width();
        box->accept();
    });
    UserPrompts::show({QMessageBox::Question, title, QStringLiteral("Save?"), QMessageBox::Yes | QMessageBox::No});
    whenModal<QInputDialog>([&](QInputDialog* dialog) {
        questionWidth = dialog->width();
        dialog->reject();
    });
    UserPrompts::input({QStringLiteral("Name:"), title, QString()});
    EXPECT_GE(boxWidth, titleText + 100);
    EXPECT_GE(questionWidth, titleText + 100);
}
