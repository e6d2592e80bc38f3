/*
 * Paints the note mark of a grid row in code and decides whether a stored value counts as a note.
 */
#include "ui/shared/note_pictures.h"

#include <QPainter>

QPixmap NotePicture(bool hasNote) {
    QPixmap picture(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // A sheet with a folded corner and three lines of writing.
    const QPolygon sheet({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
    p.setPen(QColor(96, 96, 96));
    p.setBrush(hasNote ? QColor(220, 0, 0) : QColor(255, 255, 240));
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygon({{10, 1}, {10, 4}, {13, 4}}));
    p.setPen(hasNote ? QColor(255, 255, 255) : QColor(128, 128, 128));
    // Four strokes, although the first crosses the sheet just below the fold.
    for (const int y : {6, 8, 10, 12})
        p.drawLine(5, y, 11, y);
    return picture;
}

bool HasNote(const QVariant& note) { return !note.isNull() && !note.toString().trimmed().isEmpty(); }
