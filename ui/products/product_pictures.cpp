/*
 * Draws the small pictures in code instead of loading them from image files. The buttons and pages
 * share framed(), which paints the outlined face and lets the caller add its marks; the note mark
 * is drawn on its own, at half the size. Each picture is made on the first call and kept, so the
 * first call must come after the QGuiApplication exists, as a QPixmap needs it. The references
 * returned stay valid until the program ends.
 */
#include "ui/products/product_pictures.h"

#include <QPainter>

namespace ProductPictures {
namespace {

// A grey-edged face with three marks in the ink colour: dots across a button, lines
// down a page.
QPixmap framed(const QRect& outline, const QColor& face, const QColor& ink, void (*marks)(QPainter&)) {
    // The marks parameter is a plain function pointer, so the lambdas given to it cannot capture
    // anything; they can use kSize because it is a constant.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(face);
    p.drawRect(outline);
    p.setPen(ink);
    marks(p);
    return pixmap;
}

QPixmap button(const QColor& face, const QColor& dots) {
    // With kSize 16 the rectangle is 13 by 11 from (1, 2), and the three dots fall on row 8 at
    // columns 4, 7 and 10.
    return framed(QRect(1, 2, kSize - 3, kSize - 5), face, dots, [](QPainter& p) {
        for (int x : {4, 7, 10})
            p.drawPoint(x, kSize / 2);
    });
}

QPixmap page(const QColor& paper, const QColor& lines) {
    // With kSize 16 the page is 9 by 13 from (3, 1), and each line runs from column 5 to column
    // 10, inside both edges.
    return framed(QRect(3, 1, kSize - 7, kSize - 3), paper, lines, [](QPainter& p) {
        for (int y : {4, 7, 10})
            p.drawLine(5, y, kSize - 6, y);
    });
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
        // A right-angled triangle that fills the upper right half of the square, with its right
        // angle in the top right corner.
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(8, 8)}));
        return pixmap;
    }();
    return picture;
}

}  // namespace ProductPictures
