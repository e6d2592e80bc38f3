/*
 * Sizes the window before placing it, because the centring offset is half the adjusted size.
 */
#include "ui/admin/admin_window.h"

#include <QDialog>
#include <QScreen>

void showCentred(QDialog* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->adjustSize();
    if (QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
}
