/*
 * Reads how a window looks, in two ways: from the palettes of its disabled controls, and as
 * pictures of the place a widget takes. The two picture functions cut out the same rectangle, so a
 * test can compare what was painted with a new rendering.
 */
#include "tests/support/screen/looks.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

QRect PlaceInWindow(const QWidget& widget) { return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()); }

}  // namespace

DisabledLooks DisabledControlsOf(QWidget& window) {
    DisabledLooks looks;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Tests the control's own hidden state: one inside a hidden parent still counts.
        if (w->isEnabled() || w->isHidden())
            continue;
        // A style or style sheet may set the palette only on polishing, which otherwise waits for
        // the first show.
        w->ensurePolished();
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        looks.disabled << name;
        const QPalette::ColorRole role = w->foregroundRole();
        if (w->palette().color(QPalette::Disabled, role) != QApplication::palette(w).color(QPalette::Disabled, role))
            looks.lookingEnabled << name;
    }
    return looks;
}

QImage OnScreen(const QWidget& widget) {
    QWidget* window = widget.window();
    QCoreApplication::processEvents();
    // The paints the window has pending, as the event loop's next update request does them.
    QEvent update(QEvent::UpdateRequest);
    QApplication::sendEvent(window, &update);
    const QRect place = PlaceInWindow(widget);
    return window->screen()
        ->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage AsPainted(const QWidget& widget) {
    return widget.window()->grab(PlaceInWindow(widget)).toImage().convertToFormat(QImage::Format_RGB32);
}
