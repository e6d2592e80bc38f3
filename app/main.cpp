#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/store/engine_context.h"
#include "platform/core/qsettings_store.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));

    QSettingsStore settings;
    SettingsStore::setCurrent(&settings);

    MDIppi window;
    AppHost host(window);
    EngineContext::global().host = &host;
    window.showMaximized();
    window.MDIForm_Load();
    const int code = app.exec();
    EngineContext::global().host = nullptr;
    return code;
}
