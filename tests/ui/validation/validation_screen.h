#pragma once

#include "tests/engine/queries/query_fixture.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class FlexGrid;

// Answers the date setter whenever it shows, for as long as it lives, and counts how
// often it showed; setUp may move its pickers before the answer.
class DateSetterAnswer : public QObject {
public:
    DateSetterAnswer();
    bool ok = true;
    std::function<void(QWidget*)> setUp;
    int shown = 0;

private:
    QTimer timer_;
};

// A small register, the program's boxes answered by the test, and the windows that
// others build recorded as the commands that would open them.
class ValidationScreen : public QueryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Double-clicks, clicks or hovers over a grid cell as the user's hand does.
    static void doubleClickCell(FlexGrid* grid, int row, int col);
    static void clickCell(FlexGrid* grid, int row, int col);
    static void hoverCell(FlexGrid* grid, int row, int col);
    // Deletes the windows that have been closed, as the event loop does.
    static void flushClosed();

    ProgramStateGuard program;
    std::unique_ptr<RecordingFrame> frame;
    QStringList ran;  // commands run, in order (logCommand)
};
