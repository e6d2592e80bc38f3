/*
 * Turns setting texts into numbers through numberOf, which throws on text that is no number;
 * SettingIsOne parses for itself and answers false instead.
 */
#include "shell/setting_values.h"

#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"

#include <QtMath>

namespace {
double numberOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}
}  // namespace

double SettingNumber(const QString& key) { return numberOf(SettingsStore::current().read(key)); }

int SettingWholeNumber(const QString& key) { return qRound(SettingNumber(key)); }

// Rounds to the nearest whole number: "2.6" gives 3.
int WholeNumberOf(const QString& text) { return qRound(numberOf(text)); }

bool SettingIsOne(const QString& key) {
    bool ok = false;
    const double value = SettingsStore::current().read(key).trimmed().toDouble(&ok);
    return ok && value == 1;
}
