#include "tests/ui/compile/compile_screen_fixture.h"

#include "ui/compile/frm_compile1.h"
#include "ui/compile/frm_report.h"
#include "ui/shared/frm_progbar.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>

std::unique_ptr<ProgressSink> ScreenHost::openProgress(const QString& caption, const QString& text) {
    progressLog << QStringLiteral("open ") + caption;
    return OpenProgressWindow(*this, caption, text);
}

void ScreenHost::yield() {
    ++yields;
    QCoreApplication::processEvents();
    if (onYield)
        onYield(yields);
}

bool CloseShowingProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmProgbar*>(w); p && p->isVisible())
            return p->close();
    return false;
}

void CompileScreen::SetUp() {
    DbTest::SetUp();
    loadExample();
    ctx.host = &screenHost;
    qputenv("TMPDIR", dir.path().toUtf8());
    settings.install();
    const std::pair<const char*, const char*> firstRun[] = {{"DefaultBaseDate", "6/2002"},
                                                            {"DefaultCurrDate", "8/2002"},
                                                            {"DefaultImpute", "5"},
                                                            {"DefaultCompile", "2"},
                                                            {"chkImputed", "1"},
                                                            {"chk2Stage", "0"},
                                                            {"chk2Step", "0"},
                                                            {"chkConstantWT", "1"}};
    for (const auto& [key, value] : firstRun)
        settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
    UserPrompts::setBoxHandler([this](const UserPrompts::Box& box) {
        boxes.append(box);
        return answer;
    });
    UserPrompts::setUrlHandler([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
}

void CompileScreen::TearDown() {
    for (const QPointer<frmReport>& r : reports)
        delete r.data();
    delete window.data();
    UserPrompts::setBoxHandler(nullptr);
    UserPrompts::setUrlHandler(nullptr);
    qunsetenv("TMPDIR");
    DbTest::TearDown();
}

frmCompile1* CompileScreen::openCompile() {
    window = new frmCompile1(ctx);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->showReport = [this](frmReport* report) {
        report->setAttribute(Qt::WA_DeleteOnClose, false);
        reports.append(report);
        report->show();
    };
    window->show();
    window->Form_Load();
    return window;
}

frmReport* CompileScreen::compile(const char* methodOption, const char* formulaOption) {
    if (!window)
        openCompile();
    window->option(QString::fromLatin1(methodOption))->setChecked(true);
    window->option(QString::fromLatin1(formulaOption))->setChecked(true);
    const int before = int(reports.size());
    window->cmdCompile_Click();
    return reports.size() > before ? reports.last().data() : nullptr;
}

void CompileScreen::withoutTempFolder(const std::function<void()>& command) {
    // A file stands where the folder belongs.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("TMPDIR", blocker.fileName().toUtf8());
    command();
    qputenv("TMPDIR", dir.path().toUtf8());
}
