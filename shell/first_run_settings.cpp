/*
 * Supplies the starting settings as an ordered list of key and value pairs, and looks up single
 * values in that same list, so both uses share one set of defaults.
 */
#include "shell/first_run_settings.h"

#include "platform/db/connection_string.h"
#include "shell/setting_keys.h"

namespace {
// The country of the example register.
const QString kCountryName = QStringLiteral("Namibia");
}  // namespace

QList<QPair<QString, QString>> FirstRunSettings(const QString& dataFolder) {
    return {
        {SettingKey::DataSource, QStringLiteral("1")},
        {SettingKey::ConnectionString, FileConnectionString(dataFolder + kExampleDatabase)},
        {SettingKey::DefaultCPIDB, kExampleDatabase},
        {SettingKey::DefaultAccessLoc, dataFolder},
        {SettingKey::DefaultCompile, QStringLiteral("3")},
        {SettingKey::DefaultImpute, QStringLiteral("5")},
        {SettingKey::CountryName, kCountryName},
        {SettingKey::DefaultWeightDate, kFirstWeightDate},
        {SettingKey::DefaultBaseDate, QStringLiteral("6/2002")},
        {SettingKey::DefaultCurrDate, QStringLiteral("8/2002")},
        {SettingKey::IncludeImputed, QStringLiteral("1")},
        {SettingKey::TwoStageIndex, QStringLiteral("0")},
        {SettingKey::TwoStepImputation, QStringLiteral("1")},
        {SettingKey::ConstantWeights, QStringLiteral("1")},
    };
}

QString FirstRunValue(const QString& key) {
    // The "/" only fills the folder argument, so the values built from the folder are not
    // meaningful here. Ignoring case lets both spellings of the constant weights key find "1".
    for (const auto& [name, value] : FirstRunSettings(QStringLiteral("/")))
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}
