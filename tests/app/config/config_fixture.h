#pragma once

#include "app/user_prompts.h"
#include "engine/store/engine_context.h"
#include "platform/db/password_source.h"
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// A password source that answers one password and records what the dialog keeps.
class FakePasswords final : public PasswordSource {
public:
    QString passwordFor(const DatabaseTarget&) override {
        ++asked;
        return password;
    }
    void remember(const DatabaseTarget& target, const QString& pw) override {
        remembered.append(target.describe() + QLatin1Char('=') + pw);
    }
    QString password;
    int asked = 0;
    QStringList remembered;
};

// Every box is recorded and answered from a queue (OK, or Yes for questions, when empty).
class BoxRecorder {
public:
    BoxRecorder() {
        UserPrompts::setBoxHandler([this](const UserPrompts::Box& box) {
            texts.append(box.text);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    ~BoxRecorder() { UserPrompts::setBoxHandler(nullptr); }
    bool saw(const QString& part) const {
        for (const QString& t : texts)
            if (t.contains(part))
                return true;
        return false;
    }
    QStringList texts;
    QList<QMessageBox::StandardButton> answers;
};

// Runs act on the next modal window of type W once it shows; gives up after 10 s so
// that no test can hang on a dialog.
template <class W>
void whenModal(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            act(w);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
    timer->start(20);
}

// The program's shared state for one test: settings in memory, boxes recorded, the
// live context and password source saved and restored.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the example database in the test folder (the template is beside it).
    QString exampleCopy(const QString& name = QStringLiteral("work.db3"));
    // A new database on the test server with the schema; skips the test without a server.
    QString serverDatabase();

    MemorySettings settings;
    BoxRecorder boxes;
    FakePasswords passwords;
    QTemporaryDir dir;
    QString folder;  // dir with a final "/"
    QStringList serverDatabases;

private:
    EngineContext saved_;
};

// Makes a login that must give its password ("vad_pwcheck" / "right") on the test
// server; every other login keeps trust authentication.
void EnsurePasswordLogin();
