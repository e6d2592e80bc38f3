/*
 * Keeps each setting as text in one group of an INI file. Reads and writes both look the key up
 * through storedKey first, so a setting is found whatever its letter case.
 */
#include "platform/core/qsettings_store.h"

#include <QFile>
#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("Parameters");
const QString kName = QStringLiteral("ZEREduvo");
}  // namespace

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kName, kName)) {}

QSettingsStore::QSettingsStore(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::fileName() const { return settings_->fileName(); }

QString QSettingsStore::storedKey(const QString& key) const {
    // childKeys lists the open group only; left open, it would put a second "Parameters/" before
    // the paths that read and write build.
    settings_->beginGroup(kGroup);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

QString QSettingsStore::read(const QString& key) const {
    const QString stored = storedKey(key);
    if (stored.isEmpty())
        return {};
    return settings_->value(kGroup + QLatin1Char('/') + stored).toString();
}

void QSettingsStore::write(const QString& key, const QString& value) {
    const QString stored = storedKey(key);
    // Writing "Server" over a stored "server" removes the old key first; otherwise both would stay
    // and storedKey would return whichever is listed first.
    if (!stored.isEmpty() && stored != key)
        settings_->remove(kGroup + QLatin1Char('/') + stored);
    settings_->setValue(kGroup + QLatin1Char('/') + key, value);
    // Writes the file out now, so that it exists when its permissions are set.
    settings_->sync();
    restrictFile();
}

void QSettingsStore::restrictFile() {
    // The stored connection names the user's server and database: no one else reads it.
    QFile::setPermissions(settings_->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
