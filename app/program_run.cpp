#include "app/program_run.h"

#include "app/app_host.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "engine/store/engine_context.h"
#include "platform/core/beside_loop.h"
#include "platform/core/free_memory.h"
#include "platform/core/qsettings_store.h"
#include "platform/keyring/keyring_password_source.h"
#include "platform/keyring/password_prompt.h"
#include "platform/keyring/qt_keychain_store.h"
#include "shell/user_prompts.h"

#include <QApplication>
#include <cstdlib>

int RunProgram(int argc, char** argv, const std::function<void(MainWindow&)>& whenShown) {
    MapLargeBlocksApart();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));

    int code = 0;
    {
        QSettingsStore settings;
        SettingsStore::setCurrent(&settings);

        // The program's one engine context: every window is handed it.
        EngineContext& context = EngineContext::global();
        MainWindow window(context);
        AppHost host(window);
        context.host = &host;
        // Server passwords: the desktop keyring, else the user is asked once per run.
        QtKeychainStore keyring;
        KeyringPasswordSource passwords(keyring, [&window](const DatabaseTarget& target) {
            return AskServerPassword(target, &window);
        });
        context.passwords = &passwords;
        CommandTable::provideChecks(context);
        CommandTable::provideWindows(context, window);
        // Closed or left by Exit during a wait, the program stops what runs (each wait ends within a second of
        // its Cancel), shows no more boxes, and ends once the waits have unwound.
        QObject::connect(&window, &MainWindow::closing, [&host] {
            host.programCloses();
            UserPrompts::setBoxHandler([](const UserPrompts::Box&) { return QMessageBox::Cancel; });
            UserPrompts::setInputHandler([](const UserPrompts::Input&) { return QString(); });
            QCoreApplication::quit();
        });
        window.showMaximized();
        window.MDIForm_Load();
        if (whenShown)
            whenShown(window);
        code = app.exec();
        context.host = nullptr;
        context.passwords = nullptr;
    }
    // A connect or a probe of a server that answers nothing may still run, left alone: the
    // program ends without freeing what it may still touch.
    if (!leftAloneEnded(200))
        std::_Exit(code);
    return code;
}
