#include "app/admin/admin_commands.h"
#include "app/app_host.h"
#include "app/compile_commands.h"
#include "app/config_window.h"
#include "app/main_window.h"
#include "engine/store/engine_context.h"
#include "platform/core/qsettings_store.h"
#include "platform/keyring/keyring_password_source.h"
#include "platform/keyring/password_prompt.h"
#include "platform/keyring/qt_keychain_store.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));

    QSettingsStore settings;
    SettingsStore::setCurrent(&settings);

    provideAdminCommands();
    MDIppi window;
    AppHost host(window);
    EngineContext::global().host = &host;
    // Server passwords: the desktop keyring, else the user is asked once per run.
    QtKeychainStore keyring;
    KeyringPasswordSource passwords(keyring, [&window](const DatabaseTarget& target) {
        return AskServerPassword(target, &window);
    });
    EngineContext::global().passwords = &passwords;
    provideConfigCommands(window);
    provideCompileCommands(window);
    window.showMaximized();
    window.MDIForm_Load();
    const int code = app.exec();
    EngineContext::global().host = nullptr;
    EngineContext::global().passwords = nullptr;
    return code;
}
