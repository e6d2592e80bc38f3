/*
 * Remembers whether painting was on before turning it off; the guarded pointer turns null if the
 * widget is destroyed within the block.
 */
#include "platform/ui/updates_paused.h"

UpdatesPaused::UpdatesPaused(QWidget& widget) : widget_(&widget), wasOn_(widget.updatesEnabled()) {
    widget.setUpdatesEnabled(false);
}

UpdatesPaused::~UpdatesPaused() {
    if (!widget_ || !wasOn_)
        return;
    widget_->setUpdatesEnabled(true);
    widget_->update();
    if (QWidget* parent = widget_->parentWidget())
        parent->update(widget_->geometry());
}
