#pragma once

#include <QString>
#include <memory>

class EngineHost;
class ProgressSink;

// The progress window of a long step of a window's own (laying out or printing a
// report), in the form the print document asks for: progress(done, total) opens the
// window at the first call, moves its bar, lets the event loop run, and answers false
// once the user has closed the window. The window closes when the object goes.
class OperationProgress {
public:
    OperationProgress(EngineHost& host, QString caption, QString text);
    ~OperationProgress();
    OperationProgress(const OperationProgress&) = delete;
    OperationProgress& operator=(const OperationProgress&) = delete;

    bool operator()(int done, int total);

private:
    EngineHost& host_;
    QString caption_, text_;
    std::unique_ptr<ProgressSink> window_;
};
