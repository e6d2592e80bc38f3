#include "platform/ui/month_picker.h"

#include <QKeyEvent>
#include <QWheelEvent>

MonthPicker::MonthPicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MM/yyyy"));
    setCalendarPopup(true);
    setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus
}

void MonthPicker::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        QDateEdit::keyPressEvent(event);
        startOver_ = true;
        return;
    }
    if (startOver_ && !event->text().isEmpty() && event->text().at(0).isDigit())
        setSelectedSection(QDateTimeEdit::MonthSection);
    startOver_ = false;
    QDateEdit::keyPressEvent(event);
}

void MonthPicker::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    startOver_ = true;
}

void MonthPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}
