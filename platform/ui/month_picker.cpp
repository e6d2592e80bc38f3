#include "platform/ui/month_picker.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

MonthPicker::MonthPicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MM/yyyy"));
    setCalendarPopup(true);
    setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus
}

void MonthPicker::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::MoveToStartOfLine) ||
        event->key() == Qt::Key_Home) {
        QDateEdit::keyPressEvent(event);
        startOver_ = true;
        return;
    }
    // A modifier alone (Shift for "/" on some keyboards) neither starts nor ends a month.
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == Qt::Key_AltGr) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const bool digit = !event->text().isEmpty() && event->text().at(0).isDigit();
    if (startOver_ && digit)
        setSelectedSection(QDateTimeEdit::MonthSection);
    startOver_ = false;
    const QLineEdit& line = *lineEdit();
    const QString before = line.text();
    const QString selected = line.selectedText();
    const int from = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
    QDateEdit::keyPressEvent(event);
    // A digit the box took changes its text, unless it stood over the same digit.
    if (digit && line.text() == before && selected != event->text())
        emit refused(QString(before).replace(from, int(selected.size()), event->text()));
}

void MonthPicker::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    startOver_ = true;
}

void MonthPicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        startOver_ = true;
}

void MonthPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}
