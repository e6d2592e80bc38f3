#include "shell/setting_values.h"

#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"

#include <QtMath>

double SettingNumber(const QString& key) {
    bool ok = false;
    const double value = SettingsStore::current().read(key).trimmed().toDouble(&ok);
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}

int SettingWholeNumber(const QString& key) { return qRound(SettingNumber(key)); }

bool SettingIsOne(const QString& key) {
    bool ok = false;
    const double value = SettingsStore::current().read(key).trimmed().toDouble(&ok);
    return ok && value == 1;
}
