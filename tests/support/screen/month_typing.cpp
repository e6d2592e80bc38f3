/*
 * Enters a month into a date box the way a user would, by keys, by clipboard or by the box's menu.
 * Each entry first goes through start, which activates the window, focuses the box and places the
 * cursor or selection; the keys then go to the widget that holds the focus. WaysToEnterJune2002
 * packs such entries as described functions, for a test to run one by one on a box.
 */
#include "tests/support/screen/month_typing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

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

const char* describe(PasteBy by) {
    switch (by) {
    case PasteBy::CtrlV: return "with Ctrl+V";
    case PasteBy::ShiftInsert: return "with Shift+Insert";
    case PasteBy::Menu: return "from the right button's menu";
    }
    return "";
}

namespace {

// Asked anew for each key, since a key such as Tab may move the focus; with no focus anywhere the
// box itself takes the key.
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
    // For "06/2002" the slash is at 2, so the first cursor position accepted is 4, past the year's
    // first digit; 3 would be the border right after the slash. If no place fits, the click goes
    // to the middle of the box.
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) > slash + 1)
            return line->mapTo(&box, QPoint(x, line->height() / 2));
    return QPoint(box.width() / 2, box.height() / 2);
}

void start(QDateEdit& box, MonthStart how) {
    // Activation comes first: in an inactive window setFocus does not make the box the
    // application's focus widget, and focused could return another widget.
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
            // In "06<Right>2002" the "<" is at 2 and the ">" at 8, so the name is the 5 characters
            // from 3 on; i is set to 8 and the loop goes on with the "2" at 9.
            const qsizetype end = keys.indexOf(QLatin1Char('>'), i);
            const QString name = keys.mid(i + 1, end - i - 1);
            // A "<" must be closed and hold a name from namedKeys, so a plain "<" cannot be typed.
            Q_ASSERT(end > i && namedKeys().contains(name));
            QTest::keyClick(focused(box), namedKeys().value(name));
            i = end;
            continue;
        }
        QTest::keyClick(focused(box), keys.at(i).toLatin1());
    }
}

namespace {

// The right button pressed over the box's text as the window system delivers it, which
// opens the box's menu, and its Paste clicked with the left button once the menu shows.
void pasteFromMenu(QDateEdit& box) {
    QLineEdit* line = box.findChild<QLineEdit*>();
    QWidget* top = line->window();
    QString clicked;
    // The timer must run before the click: if the menu holds the click in an event loop of its
    // own, code after the click would not run until the menu closes.
    QTimer menuShown;
    QObject::connect(&menuShown, &QTimer::timeout, [&] {
        // Guarded, because the click on Paste may delete the menu before its visibility is asked.
        const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuShown.stop();
        // The "&" that marks the mnemonic is stripped, and startsWith allows for a shortcut after
        // the word.
        for (QAction* item : menu->actions())
            if (item->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) {
                clicked = item->text();
                const QPoint at = menu->actionGeometry(item).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, {}, at);
                break;
            }
        // A disabled Paste, or none, leaves the menu open; Esc closes it so that the right click
        // can return.
        if (menu && menu->isVisible())
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    menuShown.start(0);
    // Sent to the window rather than the line of text: Qt makes the context menu event from a
    // right click on its way through the window.
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, line->mapTo(top, QPoint(4, line->height() / 2)));
    // The timer stops itself just when it finds a menu, so one still active means none came.
    const bool opened = !menuShown.isActive();
    menuShown.stop();
    // The offscreen screen made the menu the active window and leaves none active once it
    // has closed; a desktop keeps the box's window active under its menus.
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(top);
    ASSERT_TRUE(opened) << "no menu opened over the month box";
    ASSERT_FALSE(clicked.isEmpty()) << "the month box's menu has no Paste to click";
}

}  // namespace

void PasteMonth(QDateEdit& box, MonthStart how, const QString& text, PasteBy by) {
    QApplication::clipboard()->setText(text);
    start(box, how);
    switch (by) {
    case PasteBy::CtrlV: QTest::keyClick(focused(box), Qt::Key_V, Qt::ControlModifier); break;
    case PasteBy::ShiftInsert: QTest::keyClick(focused(box), Qt::Key_Insert, Qt::ShiftModifier); break;
    case PasteBy::Menu: pasteFromMenu(box); break;
    }
}

QList<MonthEntry> WaysToEnterJune2002() {
    QList<MonthEntry> ways;
    for (const MonthStart start : kMonthStarts)
        for (const QString& keys :
             {QStringLiteral("06<Right>2002"), QStringLiteral("062002"), QStringLiteral("06/2002")})
            ways.append({QStringLiteral("%1 typed %2").arg(keys, QString::fromLatin1(describe(start))),
                         [start, keys](QDateEdit& box) { TypeMonth(box, start, keys); }});
    // Types no year, so the box must already stand in 2002.
    ways.append({QStringLiteral("06 typed after a click on the month"),
                 [](QDateEdit& box) { TypeMonth(box, MonthStart::ClickOnMonth, QStringLiteral("06")); }});
    ways.append({QStringLiteral("06/2002 pasted after a click on the month"),
                 [](QDateEdit& box) { PasteMonth(box, MonthStart::ClickOnMonth, QStringLiteral("06/2002")); }});
    ways.append({QStringLiteral("062002 pasted after a click on the year"),
                 [](QDateEdit& box) { PasteMonth(box, MonthStart::ClickOnYear, QStringLiteral("062002")); }});
    ways.append({QStringLiteral("06/2002 pasted from the right button's menu"), [](QDateEdit& box) {
                     PasteMonth(box, MonthStart::ClickOnMonth, QStringLiteral("06/2002"), PasteBy::Menu);
                 }});
    // Each Down takes one month off, so June comes out only from a box at August 2002.
    ways.append({QStringLiteral("Down twice after a click on the month"),
                 [](QDateEdit& box) { TypeMonth(box, MonthStart::ClickOnMonth, QStringLiteral("<Down><Down>")); }});
    return ways;
}
