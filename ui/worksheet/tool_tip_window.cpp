/*
 * A repeating timer drives the tip: setLabel() only stores the text and starts it, and each tick
 * wraps the text into shown_, then sizes, places and repaints the box. Painting uses shown_, so a
 * new label appears with the next tick.
 */
#include "ui/worksheet/tool_tip_window.h"

#include "platform/ui/tip_text.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStringList>

namespace {

// Beside the pointer: the box's centre 1800 twips to its right, its top 300 twips above it.
constexpr int RightOfPointer = 120;
// At 15 twips to the pixel, 1800 / 15 = 120 and 300 / 15 = 20.
constexpr int AbovePointer = 20;

}  // namespace

ToolTipWindow::ToolTipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmToolTip"));
    // Keeps the focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &ToolTipWindow::tmrToolTip_Timer);
}

ToolTipWindow& ToolTipWindow::instance() {
    static QPointer<ToolTipWindow> tip;
    // QPointer turns null if the widget is destroyed, so a new one is then made.
    if (!tip)
        tip = new ToolTipWindow;
    return *tip;
}

void ToolTipWindow::setLabel(const QString& text) {
    timer_.stop();
    if (text.isEmpty()) {
        hide();
        return;
    }
    label_ = text;
    timer_.start();
}

void ToolTipWindow::tmrToolTip_Timer() {
    shown_ = WrapTipText(label_);
    const QFontMetrics metrics(font());
    QStringList lines = shown_.split(QLatin1Char('\n'));
    lines.removeLast();  // every line ends with a line feed
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int height = int(lines.size()) * metrics.lineSpacing();
    const QPoint pointer = QCursor::pos();
    // Two extra pixels leave room for the border.
    setGeometry(pointer.x() - width / 2 + RightOfPointer, pointer.y() - AbovePointer, width + 2, height + 2);
    show();
    update();
}

void ToolTipWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF, 0xFF, 0xC0));
    const QFontMetrics metrics(font());
    // drawText takes the baseline, hence the ascent.
    int y = metrics.ascent() + 1;
    for (const QString& line : shown_.split(QLatin1Char('\n'))) {
        p.drawText(1, y, line);
        y += metrics.lineSpacing();
    }
    p.setPen(QColor(0, 0, 0xFF));
    p.drawRect(0, 0, width() - 1, height() - 1);
}
