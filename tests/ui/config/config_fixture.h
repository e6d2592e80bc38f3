#pragma once

#include "engine/store/engine_context.h"
#include "platform/db/password_source.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// A password source that answers one password and records what the dialog keeps.
class FakePasswords final : public PasswordSource {
public:
    QString passwordFor(const DatabaseTarget&) override {
        ++asked;
        if (whileAsked)
            whileAsked();
        return password;
    }
    void remember(const DatabaseTarget& target, const QString& pw) override {
        remembered.append(target.describe() + QLatin1Char('=') + pw);
    }
    bool keeps() override { return keeping; }
    QString password;
    int asked = 0;
    QStringList remembered;
    bool keeping = true;  // a keyring service answers
    // What the user does while the password is awaited (the keyring's loop turns).
    std::function<void()> whileAsked;
};

// The program's shared state for one test, guarded: settings in memory, boxes recorded
// and answered (Yes to questions unless queued otherwise), the live context with this
// test's password source and data folder; a recording main frame for the windows.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the example database in the test folder (the template is beside it).
    QString exampleCopy(const QString& name = QStringLiteral("work.db3"));
    // A new database on the test server with the schema; empty without a server.
    QString serverDatabase();

    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    RecordingFrame frame;
    FakePasswords passwords;
    QTemporaryDir dir;
    QString folder;  // dir with a final "/"
    QStringList serverDatabases;
};

// Makes a login that must give its password ("vad_pwcheck" / "right") on the test
// server; every other login keeps trust authentication.
void EnsurePasswordLogin();
