#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// What shows when the pointer rests on a widget at a point: the mouse is moved there and
// the widget is sent the tool-tip event Qt sends once it rests; the tip's text, or empty
// when none shows.
QString TipAt(QWidget& widget, QPoint at);
