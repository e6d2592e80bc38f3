#pragma once

#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/throwaway_pg_server.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class CompileWindow;
class CompileReportWindow;

// Runs the command while a folder that cannot be removed stands where the page at that
// path goes.
void WithPageBlocked(const QString& page, const std::function<void()>& command);
// Removes the program's temporary folder with all it holds, as the system does at logout.
void EmptyRuntimeFolder();

// The example register, the first-run settings, the program's boxes and documents
// answered by the test, and the compilation window on the test database; its report
// windows open as windows of their own.
class CompileScreen : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CompileWindow* openCompile();
    // Runs a command while the program's temporary folder cannot be made.
    void withoutTempFolder(const std::function<void()>& command);
    // Chooses method and formula in the window and compiles; the report window opened, or null.
    CompileReportWindow* compile(const char* methodOption, const char* formulaOption);

    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    QList<UserPrompts::Box>& boxes = program.boxes;
    QMessageBox::StandardButton& answer = program.answer;
    QList<QUrl>& opened = program.urls;
    ScreenHost screenHost;
    std::unique_ptr<RecordingFrame> frame;
    QList<QPointer<CompileReportWindow>> reports;
    QPointer<CompileWindow> window;
    QByteArray savedRuntime;
};

// The same, with the example register on a PostgreSQL server of the test's own, which the
// test may freeze, shut down and start again.
class CompileOnOwnServer : public CompileScreen {
protected:
    void SetUp() override;

    ThrowawayPgServer* server = nullptr;
};
