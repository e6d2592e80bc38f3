#pragma once

#include "app/status_rest.h"
#include "engine/store/engine_host.h"

#include <memory>

class MainWindow;

// The engine's way to the screens: the main window's status panel, progress windows
// whose closing sets the cancel flag, yielding to the event loop, the engine's messages
// in a box the user must close and its errors through the error reporter.
class AppHost : public EngineHost {
public:
    explicit AppHost(MainWindow& main);
    ~AppHost() override;
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    void setStatus(const QString& text) override;
    void setWaiting(const QString& wait) override;
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;
    void showMessage(const QString& text) override;
    void showCritical(const QString& text) override;
    void reportError(const AppError& error) override;
    QString temporaryFileName(const QString& extension) override;
    bool cancelRequested() const override { return cancel_ || closing_; }
    void setCancel(bool value) override { cancel_ = value; }
    // The main window was closed: every command under way is to stop, whatever a
    // progress window clears, and what it would show is not shown.
    void programCloses() { closing_ = true; }
    QString userName() const override;
    QString machineName() const override;

private:
    MainWindow& main_;
    StatusRest rest_;  // "Ready..." once the command that wrote the status is done
    bool cancel_ = false;
    bool closing_ = false;
    // The user's stop belongs to the command it stopped: a click or a key that starts
    // a command while none waits (outside the turns) clears one left standing.
    int turns_ = 0;
    class NewCommands;
    std::unique_ptr<NewCommands> newCommands_;
};
