/*
 * Stands in for the main frame by showing windows on their own and noting what is asked of it,
 * tracking the shown ones by weak pointers so that one deleted elsewhere drops out.
 */
#include "tests/support/screen/recording_frame.h"

#include <stdexcept>

RecordingFrame::~RecordingFrame() {
    for (const QPointer<QWidget>& child : children)
        delete child.data();
}

QMdiSubWindow* RecordingFrame::showChild(QWidget* window, Show) {
    // A closed window stays alive until the frame goes, so a test can still read it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    children << window;
    active = window;
    window->show();
    if (onShow)
        onShow(window);
    return nullptr;
}

void RecordingFrame::setToolButtonsEnabled(int from, int to, bool enabled) {
    toolButtonChanges << QStringLiteral("%1..%2 %3").arg(from).arg(to).arg(enabled ? "on" : "off");
}

QWidget* RecordingFrame::activeChild() const {
    // A window activated but never shown here counts even while hidden.
    if (active && (active->isVisible() || !children.contains(active)))
        return active.data();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (*it && (*it)->isVisible())
            return it->data();
    return nullptr;
}

WorksheetPage* RecordingFrame::openCleanWorksheet(const QString&) {
    throw std::logic_error("this test's frame shows no worksheet: use WorksheetFrame");
}
