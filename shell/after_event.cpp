#include "shell/after_event.h"

#include <QMetaObject>
#include <QObject>

namespace AfterEvent {

void run(QObject* context, std::function<void()> command) {
    if (!context || !command)
        return;
    // A queued call to a context that is deleted before it is delivered is dropped.
    QMetaObject::invokeMethod(context, std::move(command), Qt::QueuedConnection);
}

}  // namespace AfterEvent
