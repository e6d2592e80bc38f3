/*
 * Swaps the program's global handlers and state for recording ones during a test and puts the
 * saved ones back on destruction. Each handler logs its request; those for boxes, inputs and files
 * then take the next queued answer or fall back to a default, so nothing waits for a user. Guards
 * that overlap must end in reverse order, since each restores what it found.
 */
#include "tests/support/screen/program_state_guard.h"

#include "shell/chooser_result.h"

// The saving happens in the initializer list, before the body replaces anything.
ProgramStateGuard::ProgramStateGuard()
    : savedContext_(EngineContext::global()), savedBoxes_(UserPrompts::boxHandler()),
      savedInputs_(UserPrompts::inputHandler()), savedUrls_(UserPrompts::urlHandler()),
      savedPrinter_(WindowPrinter::printer()), savedFileDialogs_(FileDialogs::handler()),
      savedCommands_(Commands::current()), savedChooserResult_(ChooserResult::last()) {
    EngineContext::global() = EngineContext{};
    ChooserResult::record(0);
    Commands::restore({});
    settings.install();
    // The handlers capture this, so they must not outlive the guard; the destructor replaces them.
    UserPrompts::setBoxHandler([this](const UserPrompts::Box& box) {
        boxes << box;
        // A queued answer is returned unchecked, even if the box has no such button.
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (answer != QMessageBox::NoButton)
            return answer;
        return box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    UserPrompts::setInputHandler([this](const UserPrompts::Input& box) {
        inputs << box;
        return inputAnswers.isEmpty() ? box.text : inputAnswers.takeFirst();
    });
    UserPrompts::setUrlHandler([this](const QUrl& url) {
        urls << url;
        return true;
    });
    WindowPrinter::setPrinter([this](const PrintJob& job, QWidget*) { printed << job; });
    FileDialogs::setHandler([this](const FileDialogs::Request& request) {
        fileDialogs << request;
        return fileAnswers.isEmpty() ? FileDialogs::Choice{} : fileAnswers.takeFirst();
    });
}

ProgramStateGuard::~ProgramStateGuard() {
    UserPrompts::setBoxHandler(savedBoxes_);
    UserPrompts::setInputHandler(savedInputs_);
    UserPrompts::setUrlHandler(savedUrls_);
    WindowPrinter::setPrinter(savedPrinter_);
    FileDialogs::setHandler(savedFileDialogs_);
    Commands::restore(savedCommands_);
    ChooserResult::record(savedChooserResult_);
    EngineContext::global() = savedContext_;
    // The settings store goes with `settings`, which uninstalls itself.
}

QStringList ProgramStateGuard::texts() const {
    QStringList out;
    for (const UserPrompts::Box& b : boxes)
        out << b.text;
    return out;
}

// The match is case-sensitive, and an empty part matches as soon as one box is recorded.
bool ProgramStateGuard::saw(const QString& part) const {
    for (const UserPrompts::Box& b : boxes)
        if (b.text.contains(part))
            return true;
    return false;
}
