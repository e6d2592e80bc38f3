#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

// A text as a widget's painting hands it to the paint engine: the very characters drawn
// (a text cut to fit ends in "…") and the place they take, in the widget's coordinates.
struct PaintedText {
    QString text;
    QRectF place;
};

// The texts a widget and its children draw as they paint now, read from the painting
// itself rather than from the widget's data.
QList<PaintedText> PaintedTexts(QWidget& widget);
