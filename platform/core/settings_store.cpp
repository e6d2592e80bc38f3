/*
 * Holds a plain pointer to the store in use; setCurrent takes no ownership, so the store must
 * outlive its use.
 */
#include "platform/core/settings_store.h"

#include "platform/core/app_error.h"

namespace {
SettingsStore* g_current = nullptr;
}

SettingsStore& SettingsStore::current() {
    if (!g_current)
        throw AppError(ErrorNumber::General, QStringLiteral("No settings store is set."));
    return *g_current;
}

void SettingsStore::setCurrent(SettingsStore* store) { g_current = store; }
