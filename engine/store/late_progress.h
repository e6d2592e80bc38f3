#pragma once

#include "engine/store/engine_host.h"

#include <QElapsedTimer>
#include <memory>

// A progress display that opens only once its work has gone on for a while, so that a
// short read shows none; from then on it can be closed to stop the work.
class LateProgress {
public:
    LateProgress(EngineHost& host, QString caption, QString text, int afterMs = 300)
        : host_(host), caption_(std::move(caption)), text_(std::move(text)), afterMs_(afterMs) {
        clock_.start();
    }

    // Opens the display when the time has come.
    void poke() {
        if (!sink_ && clock_.elapsed() >= afterMs_)
            sink_ = host_.openProgress(caption_, text_);
    }

    void close() { sink_.reset(); }

    // The display once it has opened, else null.
    ProgressSink* shown() const { return sink_.get(); }

    // The display, opened now if it is not yet open.
    std::unique_ptr<ProgressSink> take() {
        if (!sink_)
            sink_ = host_.openProgress(caption_, text_);
        return std::move(sink_);
    }

private:
    EngineHost& host_;
    QString caption_, text_;
    int afterMs_;
    QElapsedTimer clock_;
    std::unique_ptr<ProgressSink> sink_;
};
