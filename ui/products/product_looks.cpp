/*
 * Holds the two helpers that need more than the header includes: a system colour and the bold
 * caption of a group box.
 */
#include "ui/products/product_looks.h"

#include "platform/ui/win_color.h"

#include <QGroupBox>

namespace ProductLooks {

QColor productBack() { return WinColor(0x8000000B); }

void boldCaption(QGroupBox* frame, const char* colour) {
    const QFont plain = frame->font();
    QFont bold = plain;
    bold.setBold(true);
    frame->setFont(bold);
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(QString::fromLatin1(colour)));
    // Child widgets inherit the frame's font, so the plain one is given back to them here. The
    // contents must already exist: a widget added later would turn bold.
    for (QWidget* inside : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        inside->setFont(plain);
}

}  // namespace ProductLooks
