#pragma once

#include "engine/store/engine_context.h"
#include "shell/commands.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "tests/support/memory_settings.h"
#include "ui/shared/window_printer.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The program's process-wide state around one test, put back as it was at the end: the
// engine context (cleared for the test), the settings store (settings in memory), the
// boxes, documents and print jobs (recorded and answered here), the command registry
// (emptied for the test) and the last chooser result (0 for the test). Every test that touches the shell or a window holds one.
class ProgramStateGuard {
public:
    ProgramStateGuard();
    ~ProgramStateGuard();
    ProgramStateGuard(const ProgramStateGuard&) = delete;
    ProgramStateGuard& operator=(const ProgramStateGuard&) = delete;

    // The texts of the boxes shown, in order.
    QStringList texts() const;
    int count(const QString& text) const { return static_cast<int>(texts().count(text)); }
    // True when a box held this part of a text.
    bool saw(const QString& part) const;
    void clear() { boxes.clear(); }

    MemorySettings settings;
    QList<UserPrompts::Box> boxes;
    QList<QUrl> urls;         // documents handed to the desktop
    QList<PrintJob> printed;  // jobs handed to the printer
    // How boxes are answered: the queued answers first, then answer; NoButton answers
    // Yes where a box offers it, otherwise OK.
    QList<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    // The input boxes shown, in order, and how they are answered: the queued texts
    // first, then the text each box proposes (as OK does).
    QList<UserPrompts::Input> inputs;
    QStringList inputAnswers;
    // File dialogs asked, and their answers in order; with none left a dialog is cancelled.
    QList<FileDialogs::Request> fileDialogs;
    QList<FileDialogs::Choice> fileAnswers;

private:
    EngineContext savedContext_;
    UserPrompts::BoxHandler savedBoxes_;
    UserPrompts::InputHandler savedInputs_;
    UserPrompts::UrlHandler savedUrls_;
    WindowPrinter::Printer savedPrinter_;
    FileDialogs::Handler savedFileDialogs_;
    Commands::Registry savedCommands_;
    int savedChooserResult_;
};
