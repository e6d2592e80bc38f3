#include "app/app_commands.h"
#include "app/compile_commands.h"
#include "app/main_window.h"
#include "app/user_prompts.h"
#include "tests/support/db_fixture.h"
#include "tests/support/memory_settings.h"
#include "ui/compile/frm_compile1.h"
#include "ui/compile/frm_report.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

class CompileCommands : public DbTest {};

TEST_P(CompileCommands, TheCompileCommandOpensOneWindowWhoseReportsOpenInTheMainWindow) {
    loadExample();
    MemorySettings settings;
    settings.install();
    for (const auto& [key, value] : {std::pair{"DefaultBaseDate", "6/2002"},
                                     {"DefaultCurrDate", "8/2002"},
                                     {"DefaultImpute", "2"},
                                     {"DefaultCompile", "2"},
                                     {"chkImputed", "1"},
                                     {"chk2Stage", "0"},
                                     {"chk2Step", "0"},
                                     {"chkConstantWT", "1"}})
        settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
    QList<QString> boxes;
    UserPrompts::setBoxHandler([&boxes](const UserPrompts::Box& box) {
        boxes << box.text;
        return QMessageBox::Ok;
    });
    const EngineContext saved = EngineContext::global();
    EngineContext::global() = ctx;

    {
        MDIppi main;
        provideCompileCommands(main);
        AppCommands::run(QStringLiteral("frmCompile1"));
        AppCommands::run(QStringLiteral("frmCompile1"));
        ASSERT_NE(frmCompile1::instance(), nullptr);
        EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
        frmCompile1::instance()->cmdCompile_Click();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).toStdString();
        const QList<QMdiSubWindow*> windows = main.mdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), 2);
        EXPECT_NE(qobject_cast<frmReport*>(windows[1]->widget()), nullptr);
        EXPECT_TRUE(frmCompile1::twoStepImputation() == false);
    }
    EXPECT_EQ(frmCompile1::instance(), nullptr);
    EngineContext::global() = saved;
    UserPrompts::setBoxHandler(nullptr);
    AppCommands::clear();
}

VAD_BOTH_KINDS(CompileCommands);
