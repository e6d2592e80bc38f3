#pragma once

#include "app/main_window.h"
#include "app/user_prompts.h"
#include "tests/support/db_fixture.h"
#include "tests/support/memory_settings.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Answers the program's boxes and records them, with the documents it opens.
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();
    QStringList texts() const;
    int count(const QString& text) const { return static_cast<int>(texts().count(text)); }

    QList<UserPrompts::Box> boxes;
    QList<QUrl> urls;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// The program's shell around one test: its settings store, its boxes, a clean engine
// context and the main window once started.
class Shell {
public:
    Shell();
    ~Shell();
    // Starts the main window as the program does, its program folder a temporary one.
    MDIppi& start();
    MDIppi& main() { return *window; }
    // Presets the settings of a configured database of this context.
    void configure(const EngineContext& ctx);

    MemorySettings settings;
    PromptRecorder prompts;
    QTemporaryDir programDir;
    std::unique_ptr<MDIppi> window;
};

class AppTest : public ::testing::Test {
protected:
    Shell shell;
};

// The shell over a fresh database of either kind, configured in the settings.
class AppDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Shell> shell;
};
