#include "ui/prices/price_marks.h"

#include <QPainter>

QPixmap VarietyIcon() {
    // A rising line over a baseline: a series of prices.
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.drawLine(2, 14, 14, 14);
    painter.setPen(QPen(QColor(0, 0x80, 0), 2));
    painter.drawPolyline(QPolygon({QPoint(2, 12), QPoint(6, 8), QPoint(9, 10), QPoint(14, 3)}));
    return icon;
}
