#include "tests/support/screen/hover_tip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

QString TipAt(QWidget& widget, QPoint at) {
    QTest::mouseMove(&widget, at);
    // A tip fades out slowly and keeps its text meanwhile: a mark in its place tells a
    // tip the widget shows from one it only hid.
    const QString none = QStringLiteral("(no tip shown)");
    QToolTip::showText(widget.mapToGlobal(at), none, &widget);
    QHelpEvent rest(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &rest);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown == none ? QString() : shown;
}
