/*
 * Prepares and tears down the environment in which a compilation window runs under test: stored
 * settings, runtime folder, a recording frame and a host that stands in for the program's own.
 * SetUp must come first, because openCompile hands the context and the frame to the window, whose
 * Form_Load then works with the settings written here. Report windows reach the test through the
 * frame's onShow hook, which fills the list that compile compares before and after a run. TearDown
 * takes the pieces down in the reverse direction and restores the environment variable.
 */
#include "tests/ui/compile/compile_screen_fixture.h"

#include "platform/db/connections.h"
#include "shell/first_run_settings.h"
#include "shell/temp_files.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

void CompileScreen::SetUp() {
    DbTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    loadExample();
    ctx.host = &screenHost;
    savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    answer = QMessageBox::Ok;
    // The first run's settings, by outlet and without the two steps.
    for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
        settings.preset(key, value);
    // Written after the presets, so these values win where a key occurs in both. Months stand
    // without a leading zero here, which lets a test see when the window writes them back as
    // 06/2002.
    const std::pair<const char*, const char*> ours[] = {{"DefaultBaseDate", "6/2002"},
                                                        {"DefaultCurrDate", "8/2002"},
                                                        {"DefaultImpute", "5"},
                                                        {"DefaultCompile", "2"},
                                                        {"chkImputed", "1"},
                                                        {"chk2Stage", "0"},
                                                        {"chk2Step", "0"},
                                                        {"chkConstantWT", "1"}};
    for (const auto& [key, value] : ours)
        settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
    frame = std::make_unique<RecordingFrame>();
    frame->onShow = [this](QWidget* shown) {
        if (auto* report = qobject_cast<CompileReportWindow*>(shown))
            reports.append(report);
    };
}

void CompileScreen::TearDown() {
    // The window was built with a reference to the frame, so it goes first. Deleting through the
    // QPointer does nothing if the window is already gone.
    delete window.data();
    frame.reset();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    DbTest::TearDown();
}

CompileWindow* CompileScreen::openCompile() {
    window = new CompileWindow(ctx, *frame);
    // Keeps the object alive after a close, so a test can still query it and TearDown remains the
    // one to delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->Form_Load();
    return window;
}

CompileReportWindow* CompileScreen::compile(const char* methodOption, const char* formulaOption) {
    if (!window)
        openCompile();
    child<QRadioButton>(window, QString::fromLatin1(methodOption))->setChecked(true);
    child<QRadioButton>(window, QString::fromLatin1(formulaOption))->setChecked(true);
    // The list keeps the reports of earlier runs, so only growth during this call proves a new
    // one; otherwise a failed second compile would return the first report.
    const int before = int(reports.size());
    window->cmdCompile_Click();
    return reports.size() > before ? reports.last().data() : nullptr;
}

void WithPageBlocked(const QString& page, const std::function<void()>& command) {
    ASSERT_FALSE(QFileInfo::exists(page) && !QFile::remove(page));
    // The inner folder makes the blocking folder non-empty, so neither a file removal nor a plain
    // rmdir can clear it away.
    ASSERT_TRUE(QDir().mkpath(page + QStringLiteral("/inside")));
    command();
    QDir(page).removeRecursively();
}

void EmptyRuntimeFolder() {
    QDir folder(TempFiles::TempFolder());
    ASSERT_TRUE(folder.removeRecursively());
    ASSERT_FALSE(folder.exists());
}

void CompileScreen::withoutTempFolder(const std::function<void()>& command) {
    // A file stands where the folder belongs.
    const QString runtime = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkdir(runtime));
    // Owner-only rights are what Qt expects of a runtime directory.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile blocker(runtime + QStringLiteral("/VAD"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    command();
    // Goes back to the test's own folder, not to the value from before SetUp, which TearDown
    // restores.
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
}

void CompileOnOwnServer::SetUp() {
    CompileScreen::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    server = exampleOnOwnServer();
    ASSERT_NE(server, nullptr);
}
