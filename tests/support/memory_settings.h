#pragma once

#include "platform/core/settings_store.h"

#include <QHash>
#include <QStringList>

// Settings in memory: keys found whatever their case, the key of every write recorded
// in order.
class MemorySettings final : public SettingsStore {
public:
    QString read(const QString& key) const override { return values.value(key.toLower()); }
    void write(const QString& key, const QString& value) override {
        writes << key;
        values.insert(key.toLower(), value);
    }
    // Sets a value as if stored before the test, without recording a write.
    void preset(const QString& key, const QString& value) { values.insert(key.toLower(), value); }
    // Installs itself as the program's store while it lives.
    void install() { SettingsStore::setCurrent(this); }
    ~MemorySettings() override { SettingsStore::setCurrent(nullptr); }

    QStringList writes;
    QHash<QString, QString> values;  // by lower-case key
};
