#include "ui/products/product_pictures.h"

#include <QPainter>

namespace ProductPictures {
namespace {

QPixmap button(const QColor& face, const QColor& dots) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(face);
    p.drawRect(1, 2, kSize - 3, kSize - 5);
    p.setPen(dots);
    for (int x : {4, 7, 10})
        p.drawPoint(x, kSize / 2);
    return pixmap;
}

QPixmap page(const QColor& paper, const QColor& lines) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(paper);
    p.drawRect(3, 1, kSize - 7, kSize - 3);
    p.setPen(lines);
    for (int y : {4, 7, 10})
        p.drawLine(5, y, kSize - 6, y);
    return pixmap;
}

}  // namespace

const QPixmap& codeButton() {
    static const QPixmap picture = button(QColor(192, 192, 192), Qt::black);
    return picture;
}

const QPixmap& varietyButton() {
    static const QPixmap picture = button(QColor(224, 224, 224), QColor(0, 0, 192));
    return picture;
}

const QPixmap& note() {
    static const QPixmap picture = page(Qt::white, QColor(160, 160, 160));
    return picture;
}

const QPixmap& noteWritten() {
    static const QPixmap picture = page(QColor(255, 224, 224), QColor(255, 0, 0));
    return picture;
}

const QPixmap& noteMark() {
    static const QPixmap picture = [] {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(8, 8)}));
        return pixmap;
    }();
    return picture;
}

}  // namespace ProductPictures
