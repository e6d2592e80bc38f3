// Start-up of the program: the main window's load. It runs no query.
#include "app/app_commands.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/mod_util.h"
#include "app/user_prompts.h"
#include "engine/store/engine_context.h"
#include "platform/core/settings_store.h"
#include "platform/db/connection_string.h"

namespace {

const QString kExampleDatabase = QStringLiteral("RIV_Avuruva.db3");
const QString kFirstWeightDate = QStringLiteral("1/1/2000");
// The country of the example register.
const QString kCountryName = QStringLiteral("Namibia");

}  // namespace

void MDIppi::MDIForm_Load(const QString& programDir) {
    SettingsStore& store = SettingsStore::current();
    EngineContext& context = EngineContext::global();

    if (context.accessLoc.isEmpty())
        context.accessLoc = DataFolderFor(programDir);

    const QString stored = store.read(QStringLiteral("ConnectionString"));
    if (stored.isEmpty()) {
        const QString first = FileConnectionString(context.accessLoc + kExampleDatabase);
        const std::pair<const char*, QString> firstRun[] = {
            {"DataSource", QStringLiteral("1")},
            {"ConnectionString", first},
            {"DefaultCPIDB", kExampleDatabase},
            {"DefaultAccessLoc", context.accessLoc},
            {"DefaultCompile", QStringLiteral("3")},
            {"DefaultImpute", QStringLiteral("5")},
            {"CountryName", kCountryName},
            {"DefaultWeightDate", kFirstWeightDate},
            {"DefaultBaseDate", QStringLiteral("6/2002")},
            {"DefaultCurrDate", QStringLiteral("8/2002")},
            {"chkImputed", QStringLiteral("1")},
            {"chk2Stage", QStringLiteral("0")},
            {"chk2Step", QStringLiteral("1")},
            {"chkConstantWT", QStringLiteral("1")},
        };
        for (const auto& [key, value] : firstRun)
            store.write(QString::fromUtf8(key), value);
        context.dataSource = 1;
        context.connString = first;
    } else {
        const ConnectionParts parts = ParseConnectionString(stored, false);
        if (parts[PartProvider].isEmpty() || parts[PartDataSource].isEmpty()) {
            UserPrompts::inform(QStringLiteral("Database Connection is not established, please configure."));
            AppCommands::run(QStringLiteral("modZORVMain.ShowConfig"));
        }
        context.connString = BuildConnectionString(parts, true);
        context.dataSource = store.read(QStringLiteral("DataSource")).trimmed().toInt();
    }

    if (store.read(QStringLiteral("DefaultWeightDate")).isEmpty())
        store.write(QStringLiteral("DefaultWeightDate"), kFirstWeightDate);
    context.dbName = store.read(QStringLiteral("DefaultCPIDB"));
    context.accessLoc = store.read(QStringLiteral("DefaultAccessLoc"));
    store.write(QStringLiteral("Threshold"), QStringLiteral("0.2"));

    modUtil::DeleteTempWorkbooks();
    slots_.reset();
    setToolButtonsEnabled(6, 14, false);

    showDataSourceKind(context.dataSource);

    showStartMenu();
}
