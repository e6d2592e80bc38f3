#include "tests/support/screen/month_typing.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QHash>
#include <QLineEdit>
#include <QTest>

const char* describe(MonthStart start) {
    switch (start) {
    case MonthStart::ClickOnMonth: return "after a click on the month";
    case MonthStart::ClickFurtherRight: return "after a click further right";
    case MonthStart::ClickOnYear: return "after a click on the year";
    case MonthStart::SelectAll: return "after Ctrl+A";
    case MonthStart::Home: return "after Home";
    }
    return "";
}

namespace {

QWidget* focused(QDateEdit& box) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : &box;
}

// A click goes to the widget under the hand: the box's line of text.
void clickAt(QDateEdit& box, const QPoint& at) {
    QWidget* under = box.childAt(at);
    QWidget* target = under ? under : &box;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&box, at));
}

// The middle height of the box at the first place whose click puts the cursor in the year
// (after the "/" of "MM/yyyy"), whatever the font.
QPoint onTheYear(QDateEdit& box) {
    QLineEdit* line = box.findChild<QLineEdit*>();
    const int slash = int(line->text().indexOf(QLatin1Char('/')));
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) > slash + 1)
            return line->mapTo(&box, QPoint(x, line->height() / 2));
    return QPoint(box.width() / 2, box.height() / 2);
}

void start(QDateEdit& box, MonthStart how) {
    QApplication::setActiveWindow(box.window());
    box.setFocus();
    const int middle = box.height() / 2;
    switch (how) {
    case MonthStart::ClickOnMonth: clickAt(box, QPoint(4, middle)); break;
    case MonthStart::ClickFurtherRight: clickAt(box, QPoint(box.width() / 3, middle)); break;
    case MonthStart::ClickOnYear: clickAt(box, onTheYear(box)); break;
    case MonthStart::SelectAll: QTest::keyClick(focused(box), Qt::Key_A, Qt::ControlModifier); break;
    case MonthStart::Home: QTest::keyClick(focused(box), Qt::Key_Home); break;
    }
}

const QHash<QString, Qt::Key>& namedKeys() {
    static const QHash<QString, Qt::Key> keys{{QStringLiteral("Right"), Qt::Key_Right},
                                              {QStringLiteral("Left"), Qt::Key_Left},
                                              {QStringLiteral("Up"), Qt::Key_Up},
                                              {QStringLiteral("Down"), Qt::Key_Down},
                                              {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                              {QStringLiteral("Delete"), Qt::Key_Delete},
                                              {QStringLiteral("Tab"), Qt::Key_Tab},
                                              {QStringLiteral("Return"), Qt::Key_Return},
                                              {QStringLiteral("End"), Qt::Key_End},
                                              {QStringLiteral("Home"), Qt::Key_Home}};
    return keys;
}

}  // namespace

void TypeMonth(QDateEdit& box, MonthStart how, const QString& keys) {
    start(box, how);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == QLatin1Char('<')) {
            const qsizetype end = keys.indexOf(QLatin1Char('>'), i);
            const QString name = keys.mid(i + 1, end - i - 1);
            Q_ASSERT(end > i && namedKeys().contains(name));
            QTest::keyClick(focused(box), namedKeys().value(name));
            i = end;
            continue;
        }
        QTest::keyClick(focused(box), keys.at(i).toLatin1());
    }
}

void PasteMonth(QDateEdit& box, MonthStart how, const QString& text) {
    QApplication::clipboard()->setText(text);
    start(box, how);
    QTest::keyClick(focused(box), Qt::Key_V, Qt::ControlModifier);
}

QList<MonthEntry> WaysToEnterJune2002() {
    QList<MonthEntry> ways;
    for (const MonthStart start : kMonthStarts)
        for (const QString& keys :
             {QStringLiteral("06<Right>2002"), QStringLiteral("062002"), QStringLiteral("06/2002")})
            ways.append({QStringLiteral("%1 typed %2").arg(keys, QString::fromLatin1(describe(start))),
                         [start, keys](QDateEdit& box) { TypeMonth(box, start, keys); }});
    ways.append({QStringLiteral("06 typed after a click on the month"),
                 [](QDateEdit& box) { TypeMonth(box, MonthStart::ClickOnMonth, QStringLiteral("06")); }});
    ways.append({QStringLiteral("06/2002 pasted after a click on the month"),
                 [](QDateEdit& box) { PasteMonth(box, MonthStart::ClickOnMonth, QStringLiteral("06/2002")); }});
    ways.append({QStringLiteral("062002 pasted after a click on the year"),
                 [](QDateEdit& box) { PasteMonth(box, MonthStart::ClickOnYear, QStringLiteral("062002")); }});
    ways.append({QStringLiteral("Down twice after a click on the month"),
                 [](QDateEdit& box) { TypeMonth(box, MonthStart::ClickOnMonth, QStringLiteral("<Down><Down>")); }});
    return ways;
}
