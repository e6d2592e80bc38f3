#include "ui/validation/status_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace StatusPictures {
namespace {

constexpr int kSize = 16;  // 240 twips

QPixmap blank() {
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    return p;
}

QPixmap disc(const QColor& fill) {
    QPixmap p = blank();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1.5, 1.5, kSize - 3, kSize - 3));
    return p;
}

// A rounded tile of a colour with a mark drawn in white lines.
QPixmap tile(const QColor& fill, const std::function<void(QPainter&)>& mark) {
    QPixmap p = blank();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    mark(painter);
    return p;
}

}  // namespace

QPixmap monthStatus(int status) {
    static const QPixmap ready = disc(QColor(0x00, 0xB0, 0x40));
    static const QPixmap partial = disc(QColor(0xFF, 0xD0, 0x00));
    static const QPixmap notReady = disc(QColor(0xE0, 0x20, 0x20));
    return status == 1 ? ready : status == 2 ? partial : notReady;
}

namespace {

QPixmap drawOutletStatus(int status) {
    switch (status) {
    case 1:  // refuses: a cross
        return tile(QColor(0xC0, 0x20, 0x20), [](QPainter& p) {
            p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
            p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        });
    case 2:  // out of business: a bar across
        return tile(QColor(0x60, 0x60, 0x60), [](QPainter& p) { p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8)); });
    case 3:  // could not locate: a ring
        return tile(QColor(0xE0, 0x80, 0x00), [](QPainter& p) { p.drawEllipse(QRectF(4.5, 4.5, 7, 7)); });
    case 5:  // reported: a tick
        return tile(QColor(0x10, 0x90, 0x30), [](QPainter& p) {
            QPainterPath tick(QPointF(3.5, 8.5));
            tick.lineTo(6.5, 11.5);
            tick.lineTo(12.5, 4.5);
            p.drawPath(tick);
        });
    case 6:  // resending: an arrow back
        return tile(QColor(0x20, 0x60, 0xD0), [](QPainter& p) {
            p.drawArc(QRectF(4, 4, 8, 8), 90 * 16, 270 * 16);
            p.drawLine(QPointF(8, 4), QPointF(10.5, 2.5));
            p.drawLine(QPointF(8, 4), QPointF(10.5, 6));
        });
    case 8:  // no relevant product: a dot
        return tile(QColor(0x80, 0x40, 0xA0), [](QPainter& p) { p.drawEllipse(QRectF(6.5, 6.5, 3, 3)); });
    case 9:  // not yet initiated: an empty box
        return tile(QColor(0x90, 0x90, 0x90), [](QPainter& p) { p.drawRect(QRectF(5, 5, 6, 6)); });
    default: return {};
    }
}

}  // namespace

// Drawn once each: a national list shows thousands of them.
QPixmap outletStatus(int status) {
    static QHash<int, QPixmap> drawn;
    auto found = drawn.constFind(status);
    if (found == drawn.constEnd())
        found = drawn.insert(status, drawOutletStatus(status));
    return *found;
}

}  // namespace StatusPictures
