#pragma once

#include "platform/core/settings_store.h"

#include <QList>
#include <QPair>

// Settings in memory: keys found whatever their case, every write recorded in order.
class MemorySettings final : public SettingsStore {
public:
    QString read(const QString& key) const override {
        for (const auto& [k, v] : values)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    void write(const QString& key, const QString& value) override {
        writes.append({key, value});
        for (auto& [k, v] : values)
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                v = value;
                return;
            }
        values.append({key, value});
    }
    // Installs itself as the program's store while it lives.
    void install() { SettingsStore::setCurrent(this); }
    ~MemorySettings() override { SettingsStore::setCurrent(nullptr); }

    QList<QPair<QString, QString>> values;
    QList<QPair<QString, QString>> writes;
};
