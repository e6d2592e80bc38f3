#pragma once

#include "tests/support/screen/recording_frame.h"
#include "ui/worksheet/worksheet_window.h"

// A recording frame that shows the real worksheet window when a sheet writer asks for it
// (the test program links the worksheet's library).
class WorksheetFrame : public RecordingFrame {
public:
    explicit WorksheetFrame(EngineContext& context) : context_(context) {}
    WorksheetPage* openCleanWorksheet(const QString& sheetTitle) override {
        return WorksheetWindow::openCleanForSheet(context_, *this, sheetTitle);
    }

private:
    EngineContext& context_;
};
