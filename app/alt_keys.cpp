/*
 * Swallows key presses that carry Alt and would type a character.
 */
#include "app/alt_keys.h"

#include <QKeyEvent>
#include <QMenu>

bool AltKeysTypeNothing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || qobject_cast<QMenu*>(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Alt is the AltGr of some keyboards, which types.
    const Qt::KeyboardModifiers held = key->modifiers();
    // Alt+S with the text "s" is dropped; Alt+F4 has no text and passes, as does Ctrl+Alt+Q.
    return held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::ControlModifier) && !key->text().isEmpty() &&
           key->text().front().isPrint();
}
