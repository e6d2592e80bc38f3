#pragma once

#include "platform/core/settings_store.h"

#include <QString>
#include <memory>

class QSettings;

// The settings in a QSettings file (organization and application "ZEREduvo", group
// "Parameters"). A key keeps the case it was last written with; a write under another
// case replaces the old key, so there is only ever one setting per key. The file is
// readable and writable by its user only.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();                              // the user's own settings file
    explicit QSettingsStore(const QString& file);  // an INI file at this path (tests)
    ~QSettingsStore() override;

    QString read(const QString& key) const override;
    void write(const QString& key, const QString& value) override;

    QString fileName() const;

private:
    QString storedKey(const QString& key) const;  // the key as stored, or empty
    void restrictFile();

    std::unique_ptr<QSettings> settings_;
};
