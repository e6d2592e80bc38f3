#pragma once

#include "engine/store/engine_host.h"

class MDIppi;

// The engine's way to the screens: the main window's status panel, progress windows
// whose closing sets the cancel flag, and yielding to the event loop.
class AppHost : public EngineHost {
public:
    explicit AppHost(MDIppi& main) : main_(main) {}

    void setStatus(const QString& text) override;
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;

private:
    MDIppi& main_;
};
