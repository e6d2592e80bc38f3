/*
 * Drives a child window's close flow through a subclass that says whether it has edits and records
 * the hooks the base class calls on it. The fixture shows that window in a recording frame, while
 * the program state guard supplies the answer to the question box and keeps the box for
 * inspection. Answers and flags must be set before close(), because the whole exchange happens
 * inside that call.
 */
#include "engine/store/engine_context.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/shared/child_window.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A window with edits of its own, and what its close flow was asked to do.
class EditingWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit EditingWindow(EngineContext& context) : ChildWindow(context, QStringLiteral("frmEditing")) {}

    bool hasUnsavedChanges() const override { return unsaved; }
    // The scope object lives until the callback returns, so a close() made inside it meets a busy
    // window.
    void holdBusy(const std::function<void()>& during) {
        const BusyScope busy(*this);
        during();
    }

    bool unsaved = false;
    bool saveStores = true;
    int saves = 0;
    QList<bool> begun;  // what closingBegins heard, in order
    int agreed = 0;

protected:
    UserPrompts::Box unsavedChangesQuestion() const override {
        return {QMessageBox::Question, {}, QStringLiteral("Edits here. Save them?"), {}, QMessageBox::Yes};
    }
    // The attempt is counted before the outcome is known, so a failed save shows in the count as
    // well.
    bool saveBeforeClosing() override {
        ++saves;
        if (saveStores)
            unsaved = false;
        return saveStores;
    }
    void closingBegins(bool asking) override { begun << asking; }
    void closingAgreed() override { ++agreed; }
};

class CloseFlow : public ::testing::Test {
protected:
    EditingWindow* openEditing() {
        auto* window = new EditingWindow(context);
        frame.showChild(window, MainFrame::Show::Normal);
        return window;
    }
    // Declared first, so it is set up before the context and the frame and torn down after them.
    ProgramStateGuard program;
    EngineContext context;
    RecordingFrame frame;
};

}  // namespace

// Whatever the answer and the save, the window goes only when nothing unsaved is lost.
TEST_F(CloseFlow, TheQuestionAndTheSaveDecideWhetherTheWindowGoes) {
    struct Case {
        bool unsaved;
        QMessageBox::StandardButton answer;
        bool saveStores;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        {false, QMessageBox::NoButton, true, true, 0},  // nothing to ask
        {true, QMessageBox::No, true, true, 0},         // the edits are dropped
        {true, QMessageBox::Yes, true, true, 1},        // stored, then closed
        {true, QMessageBox::Yes, false, false, 1},      // the save failed: the edits stay
        {true, QMessageBox::Cancel, true, false, 0},    // nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "unsaved " << c.unsaved << ", answer " << c.answer << ", save stores " << c.saveStores);
        program.clear();
        program.answers = {c.answer};
        EditingWindow* window = openEditing();
        // Turns null if the window is destroyed during the round, so the delete at the end frees a
        // window that is still there and does nothing for one already gone.
        const QPointer<EditingWindow> watched(window);
        window->unsaved = c.unsaved;
        window->saveStores = c.saveStores;

        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(window->isClosing(), c.closes);
        EXPECT_EQ(window->saves, c.saves);
        // The hook is called once even for a clean window, and its argument says whether a
        // question follows: false with no edits, true with edits.
        EXPECT_EQ(window->begun, QList<bool>{c.unsaved});
        EXPECT_EQ(window->agreed, c.closes ? 1 : 0);
        ASSERT_EQ(program.boxes.size(), c.unsaved ? 1 : 0);
        if (c.unsaved) {
            const UserPrompts::Box& box = program.boxes.first();
            EXPECT_EQ(box.text, QStringLiteral("Edits here. Save them?"));
            EXPECT_EQ(box.icon, QMessageBox::Question);
            EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
        }
        // In the two refused cases, the failed save and Cancel, the flag must still be true.
        if (!c.closes) {
            EXPECT_EQ(window->hasUnsavedChanges(), c.unsaved);
        }
        delete watched.data();
    }
}

TEST_F(CloseFlow, ABusyWindowRefusesToCloseWithoutAsking) {
    EditingWindow* window = openEditing();
    window->unsaved = true;
    // Starts true so that the test also fails if the callback never runs.
    bool closed = true;
    window->holdBusy([&] { closed = window->close(); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_TRUE(window->begun.isEmpty());
    EXPECT_EQ(window->agreed, 0);
    delete window;
}

#include "close_flow_test.moc"
