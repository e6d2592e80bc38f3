// Start-up of the program: the main window's load. It runs no query.
#include "app/main_window.h"
#include "engine/store/engine_context.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/db/connection_string.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/data_folder.h"
#include "shell/first_run_settings.h"
#include "shell/setting_keys.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"

void MainWindow::MDIForm_Load(const QString& programDir) {
    SettingsStore& store = SettingsStore::current();
    EngineContext& context = context_;

    // A folder already set in the context wins over the one derived from programDir. It is needed
    // here for the first-run settings; further down the stored DefaultAccessLoc replaces it.
    if (context.accessLoc.isEmpty())
        context.accessLoc = DataFolderFor(programDir);

    const QString stored = store.read(SettingKey::ConnectionString);
    // A data folder or stored value that no connection string can carry (a path with
    // ";") leaves no connection: the user is told why and asked to configure.
    auto notEstablished = [](const QString& why) {
        UserPrompts::inform(why + QStringLiteral("\nDatabase Connection is not established, please configure."));
        // Running the configuration command does not end the load; the steps after the branch
        // still follow.
        Commands::run(CommandId::Configuration);
    };
    // An empty connection string marks the first run. The settings are written and the connection
    // string is then read back from the store. If FirstRunSettings throws, nothing has been
    // written yet, and dataSource and connString keep their values.
    if (stored.isEmpty()) {
        try {
            for (const auto& [key, value] : FirstRunSettings(context.accessLoc))
                store.write(key, value);
            context.dataSource = 1;
            context.connString = store.read(SettingKey::ConnectionString);
        } catch (const AppError& e) {
            notEstablished(e.description());
        }
    } else {
        const ConnectionParts parts = ParseConnectionString(stored, false);
        if (parts[PartProvider].isEmpty() || parts[PartDataSource].isEmpty()) {
            UserPrompts::inform(QStringLiteral("Database Connection is not established, please configure."));
            Commands::run(CommandId::Configuration);
        }
        try {
            context.connString = BuildConnectionString(parts, true);
        } catch (const AppError& e) {
            notEstablished(e.description());
        }
        // toInt gives 0 when the setting is missing or not a number.
        context.dataSource = store.read(SettingKey::DataSource).trimmed().toInt();
    }

    // Written only when empty, so a date already stored is kept. Threshold below is different: it
    // is set to 0.2 at each start, whatever was stored.
    if (store.read(SettingKey::DefaultWeightDate).isEmpty())
        store.write(SettingKey::DefaultWeightDate, kFirstWeightDate);
    context.dbName = store.read(SettingKey::DefaultCPIDB);
    context.accessLoc = store.read(SettingKey::DefaultAccessLoc);
    store.write(SettingKey::Threshold, QStringLiteral("0.2"));

    TempFiles::DeleteTempWorkbooks();
    setToolButtonsEnabled(6, 14, false);

    showDataSourceKind(context.dataSource);

    // Comes last, so that the start menu opens with the context filled and old temporary workbooks
    // cleared.
    showStartMenu();
}
