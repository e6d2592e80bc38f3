#pragma once

#include "tests/engine/queries/query_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QList>

class ActiveProductWindow;
class PriceComparisonWindow;

// A small register on either kind with the program's windows registered on it; the
// windows open as windows of their own.
class ComparisonScreen : public QueryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The windows of a kind shown so far, in order.
    template <class W>
    QList<W*> shown() const {
        QList<W*> windows;
        for (const auto& w : frame.children)
            if (auto* found = qobject_cast<W*>(w.data()))
                windows << found;
        return windows;
    }

    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    RecordingHost screens;
    RecordingFrame frame;
};
