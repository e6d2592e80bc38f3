#include "tests/support/screen/looks.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

DisabledLooks DisabledControlsOf(QWidget& window) {
    DisabledLooks looks;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isEnabled() || w->isHidden())
            continue;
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
