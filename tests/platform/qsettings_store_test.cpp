/*
 * Writes settings through the store into an INI file in a temporary directory, then reads that
 * file with plain QSettings and with a second store, so that both the lookup and what lands on
 * disk are checked.
 */
#include "platform/core/qsettings_store.h"
#include "tests/support/qstring_printer.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QSettingsStoreTest, KeysAreFoundWhateverTheirCaseAndKeepTheCaseWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        QSettingsStore store(file);
        EXPECT_EQ(store.read("ConnectionString"), "");
        store.write("chkConstantWT", "1");
        EXPECT_EQ(store.read("chkconstantwt"), "1");
        // Replaces the entry written as chkConstantWT instead of adding a second one; the file
        // ends up with the newer spelling and the value 0.
        store.write("ChkConstantWT", "0");
        EXPECT_EQ(store.read("chkConstantWT"), "0");
        store.write("ConnectionString", "Provider=SQLite;Data Source=/x/y.db3;Persist Security Info=False");
    }
    QSettings raw(file, QSettings::IniFormat);
    raw.beginGroup("Parameters");
    EXPECT_EQ(raw.childKeys(), (QStringList{"ChkConstantWT", "ConnectionString"}));
    EXPECT_EQ(raw.value("ChkConstantWT").toString(), "0");
    // Only the owner may read or write the file, mode 0600 on Unix; Qt reports the owner's rights
    // a second time as the current user's.
    EXPECT_EQ(QFile::permissions(file),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QSettingsStore again(file);
    EXPECT_EQ(again.read("CONNECTIONSTRING"), "Provider=SQLite;Data Source=/x/y.db3;Persist Security Info=False");
}
