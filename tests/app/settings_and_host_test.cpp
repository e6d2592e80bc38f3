/*
 * Checks the settings store against a real INI file in a temporary directory, and the host's
 * status text and progress window against a started main window. The store test reads back through
 * the store, then through plain QSettings, then through a second store. The host test drives one
 * progress window through the object that openProgress returns and watches the cancel flag, first
 * when the user closes the window, then when the operation ends.
 */
#include "app/app_host.h"
#include "platform/core/qsettings_store.h"
#include "tests/app/app_fixture.h"
#include "ui/shared/frm_progbar.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>

TEST(QSettingsStoreTest, KeysAreFoundWhateverTheirCaseAndKeepTheCaseWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        QSettingsStore store(file);
        EXPECT_EQ(store.read("ConnectionString"), "");
        store.write("chkConstantWT", "1");
        EXPECT_EQ(store.read("chkconstantwt"), "1");
        store.write("ChkConstantWT", "0");
        EXPECT_EQ(store.read("chkConstantWT"), "0");
        store.write("ConnectionString", "Provider=SQLite;Data Source=/x/y.db3;Persist Security Info=False");
    }
    QSettings raw(file, QSettings::IniFormat);
    raw.beginGroup("Parameters");
    // Writing ChkConstantWT after chkConstantWT leaves one key, spelled as last written, with the
    // value 0.
    EXPECT_EQ(raw.childKeys(), (QStringList{"ChkConstantWT", "ConnectionString"}));
    EXPECT_EQ(raw.value("ChkConstantWT").toString(), "0");
    // Only the owner may read or write the file; Qt reports those rights under both the Owner and
    // the User flags.
    EXPECT_EQ(QFile::permissions(file),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QSettingsStore again(file);
    EXPECT_EQ(again.read("CONNECTIONSTRING"), "Provider=SQLite;Data Source=/x/y.db3;Persist Security Info=False");
}

TEST_F(AppTest, HostWritesStatusAndItsProgressWindowCancels) {
    MDIppi& main = shell.start();
    AppHost host(main);
    host.setStatus("Building price chains...");
    EXPECT_EQ(main.panel(1)->text(), "Building price chains...");
    {
        auto progress = host.openProgress("Compile", "Outlet 1");
        auto* window = main.findChild<frmProgbar*>("frmProgbar");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Compile");
        // The maximum of -1 lies below the minimum; the range 1 to 10 set next must still take
        // effect, so that 4 shows as 4.
        progress->setRange(0, 0 - 1);  // fewer than two items
        progress->setRange(1, 10);
        progress->setValue(4);
        progress->setText("Outlet 4");
        EXPECT_EQ(window->PBar1()->value(), 4);
        EXPECT_EQ(window->text(), "Outlet 4");
        EXPECT_FALSE(host.cancelRequested());
        window->close();  // the user closes it
        EXPECT_TRUE(host.cancelRequested());
        progress->setValue(5);  // the operation may still report until it sees the flag
    }
    // Clears the cancel left by the user's close, so the last check sees only what the second
    // window does.
    host.setCancel(false);
    { auto progress = host.openProgress("Save", ""); }
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.cancelRequested());  // closed by the operation, not by the user
}
