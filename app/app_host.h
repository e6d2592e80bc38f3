#pragma once

#include "engine/store/engine_host.h"

class MainWindow;

// The engine's way to the screens: the main window's status panel, progress windows
// whose closing sets the cancel flag, yielding to the event loop, and the engine's
// messages in a box the user must close.
class AppHost : public EngineHost {
public:
    explicit AppHost(MainWindow& main) : main_(main) {}

    void setStatus(const QString& text) override;
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;
    void showMessage(const QString& text) override;
    bool cancelRequested() const override { return cancel_; }
    void setCancel(bool value) override { cancel_ = value; }
    QString userName() const override;
    QString machineName() const override;

private:
    MainWindow& main_;
    bool cancel_ = false;
};
