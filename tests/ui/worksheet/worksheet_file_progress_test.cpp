// A large file opened in the worksheet window: read beside the event loop under a progress
// window, whose closing stops the read and leaves the book as it was.

#include "shell/file_dialogs.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/shared/progress_window.h"

#include <QFile>
#include <QTest>

namespace {

constexpr int kRows = 150'000;
constexpr int kCols = 12;
const QString kAskToSave = QStringLiteral("The worksheet has changes that are not saved. Save them first?");

// Row r, column c holds r * 100 + c: about 16 MB of text, 1.8 million cells.
QString WriteLargeText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray line;
    for (int r = 1; r <= kRows; ++r) {
        line.clear();
        for (int c = 1; c <= kCols; ++c) {
            if (c > 1)
                line += '\t';
            line += QByteArray::number(qint64(r) * 100 + c);
        }
        line += "\r\n";
        file.write(line);
    }
    return path;
}

class WorksheetFileProgressTest : public WorksheetTest {
protected:
    void SetUp() override {
        WorksheetTest::SetUp();
        ctx.host = &screens;
        TypeIntoSheet(window, "A1", "before");
        large = WriteLargeText(dir.filePath("large.txt"));
        ASSERT_FALSE(large.isEmpty());
        program.clear();
        program.answers = {QMessageBox::No};  // the typed entry is not kept
        program.fileAnswers = {FileDialogs::Choice{large, 0}};
    }

    ScreenHost screens;
    QString large;
};

TEST_F(WorksheetFileProgressTest, TheEventLoopTurnsWhileTheFileIsReadAndItsLastCellShows) {
    const EventLoopTurns turns;
    choose("mnufileopen");
    EXPECT_GE(turns.count(), 3);
    EXPECT_EQ(screens.progressLog, QStringList{"open Open"});
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_EQ(program.texts(), QStringList{kAskToSave});
    EXPECT_EQ(window->fileName(), large);
    EXPECT_EQ(ShownInSheet(window, "A1"), "101");
    EXPECT_EQ(ShownInSheet(window, "L150000"), "15000012");
    EXPECT_EQ(ShownInSheet(window, "M150000"), "");
    EXPECT_EQ(ShownInSheet(window, "A150001"), "");
    EXPECT_TRUE(window->menuItem("mnufileopen")->isEnabled());
}

// Escape in the progress window, as soon as it shows: the read stops and the book, the
// window's file and caption are as they were, with no word.
TEST_F(WorksheetFileProgressTest, EscapeInTheProgressWindowLeavesTheBookAsItWas) {
    const QString caption = window->windowTitle();
    bool escaped = false;
    screens.onYield = [&](int) { escaped = escaped || EscapeShowingProgressWindow(); };
    choose("mnufileopen");
    screens.onYield = nullptr;
    EXPECT_TRUE(escaped);
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_EQ(program.texts(), QStringList{kAskToSave});
    EXPECT_EQ(ShownInSheet(window, "A1"), "before");
    EXPECT_EQ(ShownInSheet(window, "B1"), "");
    EXPECT_EQ(book().lastRow(1), 1);
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(window->menuItem("mnufileopen")->isEnabled());
}

// Save As of the large book to a text file: the event loop turns while it is written, and
// the file holds the same bytes as the one the book was read from.
TEST_F(WorksheetFileProgressTest, SaveAsOfTheLargeBookTurnsTheEventLoopAndWritesItWhole) {
    choose("mnufileopen");
    ASSERT_EQ(window->fileName(), large);
    const QString copy = dir.filePath("copy.txt");
    program.clear();
    program.fileAnswers = {FileDialogs::Choice{copy, 0}};
    const EventLoopTurns turns;
    choose("mnuFileSaveas");
    EXPECT_GE(turns.count(), 3);
    EXPECT_EQ(screens.progressLog, (QStringList{"open Open", "open Save"}));
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('\n').toStdString();
    EXPECT_EQ(window->fileName(), copy);
    QFile original(large), written(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(original.readAll() == written.readAll());
    EXPECT_TRUE(window->menuItem("mnuFileSaveas")->isEnabled());
}

}  // namespace
