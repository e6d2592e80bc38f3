/*
 * Turns progress calls into a host window opened at the first call, so a step that never reports
 * shows none. The range keeps the first call's total, and each answer reflects the host's cancel
 * flag.
 */
#include "ui/shared/operation_progress.h"

#include "engine/store/engine_host.h"

OperationProgress::OperationProgress(EngineHost& host, QString caption, QString text)
    : host_(host), caption_(std::move(caption)), text_(std::move(text)) {}

OperationProgress::~OperationProgress() {
    // The window goes before the flag is cleared, so a stop cannot carry over into the next step.
    window_.reset();
    host_.setCancel(false);
}

bool OperationProgress::operator()(int done, int total) {
    if (!window_) {
        window_ = host_.openProgress(caption_, text_);
        host_.setCancel(false);  // a new progress window clears the flag
        window_->setRange(0, total);
    }
    window_->setValue(done);
    host_.yield();
    return !host_.cancelRequested();
}
