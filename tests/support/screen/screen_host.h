#pragma once

#include "tests/support/recording_host.h"

#include <functional>
#include <memory>

class ProgressWindow;

// A host with real progress windows: yielding runs the event loop, and onYield lets a
// test act as the user in the middle of an operation.
class ScreenHost : public RecordingHost {
public:
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;
    std::function<void(int)> onYield;
};

// The progress window showing now, or null. Given a caption, only a window of that
// caption: the work's own, not the wait display a slow statement before it may show on a
// busy machine.
ProgressWindow* ShowingProgressWindow(const QString& caption = {});

// Closes the progress window that is showing, as the user does with its close box.
bool CloseShowingProgressWindow();
// Presses Escape in the progress window that is showing, as the user does; false when
// none is showing.
bool EscapeShowingProgressWindow();
