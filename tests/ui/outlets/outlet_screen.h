#pragma once

#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QList>
#include <QString>
#include <memory>

class OutletWindow;
class QComboBox;
class QLineEdit;
class QPushButton;

// The example register, the program's boxes answered by the test, and outlet windows
// opened as the program opens them, each a window of its own.
class OutletScreen : public OutletFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new outlet window, as the menu "New" opens it; null when none opened.
    OutletWindow* openNew();
    // Closes the window as the user does with its close box; true when it closed.
    bool closeByUser(OutletWindow* window);
    // The open outlet windows.
    QList<OutletWindow*> openWindows() const;

    // The user's typing: the box emptied, then the text keyed in.
    static void type(QLineEdit* box, const QString& text);
    // A pick from a list, as with the mouse.
    static void pick(QComboBox* list, int index);
    static QLineEdit* box(const QWidget* window, const char* name);
    static QComboBox* list(const QWidget* window, const char* name);
    static QPushButton* button(const QWidget* window, const char* name);

    ProgramStateGuard program;
    QList<UserPrompts::Box>& boxes = program.boxes;
    RecordingHost screenHost;
    std::unique_ptr<RecordingFrame> frame;
};
