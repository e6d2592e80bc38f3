#include "tests/support/screen/month_typing.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>

const char* describe(MonthStart start) {
    switch (start) {
    case MonthStart::ClickOnMonth: return "after a click on the month";
    case MonthStart::ClickFurtherRight: return "after a click further right";
    case MonthStart::SelectAll: return "after Ctrl+A";
    case MonthStart::Home: return "after Home";
    }
    return "";
}

void TypeMonth(QDateEdit& box, MonthStart start, const QString& text) {
    QApplication::setActiveWindow(box.window());
    box.setFocus();
    auto focused = [&box]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &box;
    };
    const int middle = box.height() / 2;
    switch (start) {
    case MonthStart::ClickOnMonth: QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, middle)); break;
    case MonthStart::ClickFurtherRight:
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() / 3, middle));
        break;
    case MonthStart::SelectAll: QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier); break;
    case MonthStart::Home: QTest::keyClick(focused(), Qt::Key_Home); break;
    }
    for (const QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}
