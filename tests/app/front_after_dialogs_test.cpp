// A window of the main area that opens a dialog, a box or a progress window is the window
// in front again once it has closed, with the focus; the Main Menu behind it does not come
// forward. The desktop hands the main window the focus back after each (DesktopFocus).
#include "app/command_table.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/file_dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/clicks/button_record.h"
#include "tests/support/screen/desktop_focus.h"
#include "tests/support/screen/looks.h"
#include "ui/shared/child_window.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Row r of 400,000 holds r and twice r: a text whose read shows the progress window.
QString WriteText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text;
    for (int r = 1; r <= 400'000; ++r)
        text += QByteArray::number(r) + '\t' + QByteArray::number(2 * r) + "\r\n";
    file.write(text);
    return path;
}

class FrontAfterDialogs : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DefaultPrinter::setSource([] { return false; });
        desktop = std::make_unique<DesktopFocus>(*main);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        // The boxes and file dialogs themselves, as the user meets them.
        UserPrompts::setBoxHandler(nullptr);
        UserPrompts::setInputHandler(nullptr);
        FileDialogs::setHandler(nullptr);
    }
    void TearDown() override {
        if (auto* sheet = ChildWindow::openInstance<WorksheetWindow>())
            sheet->book().setChanged(false);
        DefaultPrinter::setSource({});
        desktop.reset();
        ExampleProgramTest::TearDown();
    }

    // The event loop turned until the desktop has handed the focus back.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The window is the one in front, holds the focus, and the main area shows it.
    ::testing::AssertionResult inFront(QWidget* window) const {
        settle();
        if (main->activeChild() != window)
            return ::testing::AssertionFailure()
                   << "in front: " << (main->activeChild() ? main->activeChild()->objectName().toStdString() : "none");
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->parentWidget()->isAncestorOf(focus))
            return ::testing::AssertionFailure()
                   << "focus: "
                   << (focus ? focus->objectName().toStdString() + " in " + focus->window()->objectName().toStdString()
                             : "none")
                   << ", active window "
                   << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
                   << ", handed back " << desktop->handedBack;
        // The main area as painted at the window's place is the window as it paints itself.
        if (AsPainted(*window) != window->grab().toImage().convertToFormat(QImage::Format_RGB32))
            return ::testing::AssertionFailure() << "the main area shows another window over it";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<DesktopFocus> desktop;
};

// The file dialog answered as a person does: the name typed, Return.
void TypeFileName(const QString& path) {
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        auto* name = child<QLineEdit>(dialog, "fileNameEdit");
        name->setFocus();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// The worksheet's File > Open of a text read under the progress window, Save As, and the
// box Save to VAD Database shows for a blank sheet: the worksheet is in front after each,
// the sheet with the focus.
TEST_P(FrontAfterDialogs, TheWorksheetStaysInFrontAfterItsFileDialogsProgressAndBoxes) {
    const QString text = WriteText(QDir(shell->programDir.path()).filePath("large.txt"));
    ASSERT_FALSE(text.isEmpty());
    ChooseFromMenuBar(*main, main->menuItem("mnuBlankWorksheet"));
    auto* sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(inFront(sheet));
    const struct {
        const char* what;
        const char* item;
        std::function<void()> answer;
    } steps[] = {
        {"Save to VAD Database on a blank sheet, its box", "mnuFileSaveDB",
         [] { whenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }); }},
        {"File > Open, the read's progress window", "mnufileopen", [text] { TypeFileName(text); }},
        {"File > Save As", "mnuFileSaveas",
         [this] { TypeFileName(QDir(shell->programDir.path()).filePath("copy.txt")); }},
        {"File > Open cancelled", "mnufileopen",
         [] { whenModal<QFileDialog>([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.answer();
        ChooseFromMenuBar(*main, sheet->menuItem(step.item));
        EXPECT_TRUE(inFront(sheet));
    }
    EXPECT_EQ(sheet->fileName(), QDir(shell->programDir.path()).filePath("copy.txt"));
    EXPECT_EQ(sheet->book().text(400'000, 2), "800000");
}

VAD_BOTH_KINDS(FrontAfterDialogs);

}  // namespace
