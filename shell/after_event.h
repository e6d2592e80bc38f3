#pragma once

#include <functional>

class QObject;

// A command started by a menu item, a click or a key runs only once the event that
// started it has been handled: the command's work may yield to the event loop (the
// engine's host does, and so does every box it shows), and while it waits the user may
// close the window, grid or menu whose event handling would otherwise still be under
// way. The command runs when the event loop has control again, and not at all when its
// context (the window it acts on) has gone meanwhile.
namespace AfterEvent {

void run(QObject* context, std::function<void()> command);

}  // namespace AfterEvent
