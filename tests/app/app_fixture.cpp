#include "tests/app/app_fixture.h"

#include "app/app_commands.h"
#include "engine/store/engine_context.h"

PromptRecorder::PromptRecorder() {
    UserPrompts::setBoxHandler([this](const UserPrompts::Box& box) {
        boxes << box;
        return answer;
    });
    UserPrompts::setUrlHandler([this](const QUrl& url) {
        urls << url;
        return true;
    });
}

PromptRecorder::~PromptRecorder() {
    UserPrompts::setBoxHandler(nullptr);
    UserPrompts::setUrlHandler(nullptr);
}

QStringList PromptRecorder::texts() const {
    QStringList out;
    for (const UserPrompts::Box& b : boxes)
        out << b.text;
    return out;
}

Shell::Shell() {
    settings.install();
    EngineContext::global() = EngineContext{};
    AppCommands::clear();
}

Shell::~Shell() {
    window.reset();
    AppCommands::clear();
    EngineContext::global() = EngineContext{};
    SettingsStore::setCurrent(nullptr);
}

MDIppi& Shell::start() {
    window = std::make_unique<MDIppi>();
    window->show();
    window->MDIForm_Load(programDir.path());
    return *window;
}

void Shell::configure(const EngineContext& ctx) {
    settings.preset(QStringLiteral("DataSource"), QString::number(ctx.dataSource));
    settings.preset(QStringLiteral("ConnectionString"), ctx.connString);
    settings.preset(QStringLiteral("DefaultCPIDB"), ctx.dbName);
    settings.preset(QStringLiteral("DefaultAccessLoc"), ctx.accessLoc);
    settings.preset(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
}

void AppDbTest::SetUp() {
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    shell = std::make_unique<Shell>();
    shell->configure(ctx);
}

void AppDbTest::TearDown() {
    shell.reset();
    DbTest::TearDown();
}
