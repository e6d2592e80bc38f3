/*
 * Writes the working database's folder, file name and connection string as settings, with the data
 * source fixed at "1", the file kind.
 */
#include "ui/admin/default_database.h"

#include "platform/core/settings_store.h"
#include "shell/setting_keys.h"

void storeDefaultDatabase(SettingsStore& settings, const DefaultDatabase& database) {
    settings.write(SettingKey::DataSource, QStringLiteral("1"));
    settings.write(SettingKey::DefaultAccessLoc, database.folder);
    settings.write(SettingKey::DefaultCPIDB, database.fileName);
    settings.write(SettingKey::ConnectionString, database.connectionString);
}
