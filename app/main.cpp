#include "app/main_window.h"
#include "engine/store/engine_context.h"
#include "platform/db/connection_string.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));

    // Run from the build tree: the data folder stands beside the program.
    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data")) + '/';
    EngineContext& context = EngineContext::global();
    context.dataSource = 1;
    context.accessLoc = dataFolder;
    context.dbName = QStringLiteral("RIV_Avuruva.db3");
    context.connString = FileConnectionString(dataFolder + context.dbName);

    MDIppi window;
    window.setDatabaseKind(QStringLiteral("SQLite"));
    window.show();
    return app.exec();
}
