#pragma once

#include "app/user_prompts.h"
#include "tests/support/db_fixture.h"
#include "tests/support/memory_settings.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>

class frmCompile1;
class frmReport;

// A host with real progress windows: yielding runs the event loop, and onYield lets a
// test act as the user in the middle of an operation.
class ScreenHost : public RecordingHost {
public:
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;
    std::function<void(int)> onYield;
};

// Closes the progress window that is showing, as the user does with its close box.
bool CloseShowingProgressWindow();

// The example register, the first-run settings, the program's boxes and documents
// answered by the test, and the compilation window on the test database.
class CompileScreen : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    frmCompile1* openCompile();
    // Runs a command while the program's temporary folder cannot be made.
    void withoutTempFolder(const std::function<void()>& command);
    // Chooses method and formula in the window and compiles; the report window opened, or null.
    frmReport* compile(const char* methodOption, const char* formulaOption);

    MemorySettings settings;
    ScreenHost screenHost;
    QList<UserPrompts::Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QList<QUrl> opened;
    QList<QPointer<frmReport>> reports;
    QPointer<frmCompile1> window;
};
