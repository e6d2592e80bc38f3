#pragma once

#include <QList>
#include <QString>
#include <functional>

class QDateEdit;

// How the user starts typing over the month a box shows: a click on its month, a click
// further right, a click on its year, Ctrl+A, or Home.
enum class MonthStart { ClickOnMonth, ClickFurtherRight, ClickOnYear, SelectAll, Home };
inline constexpr MonthStart kMonthStarts[] = {MonthStart::ClickOnMonth, MonthStart::ClickFurtherRight,
                                              MonthStart::ClickOnYear, MonthStart::SelectAll, MonthStart::Home};
const char* describe(MonthStart start);

// The box's window in front and the box given the focus, the user starts the way given
// and types the keys one by one; the keys go to the widget that has the focus, the clicks
// to the widget under the hand. Keys without a character are named in angle brackets:
// "06<Right>2002", "<Up>", "<Backspace>", "<Tab>".
void TypeMonth(QDateEdit& box, MonthStart start, const QString& keys);

// How a person pastes over a box: Ctrl+V, Shift+Insert, or the Paste of the menu that the
// right button opens over the box's text.
enum class PasteBy { CtrlV, ShiftInsert, Menu };
inline constexpr PasteBy kPastes[] = {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::Menu};
const char* describe(PasteBy by);

// The text put on the clipboard, then pasted over the box after the start (with Ctrl+V
// unless said). A menu that does not open, or has no Paste to click, fails the test.
void PasteMonth(QDateEdit& box, MonthStart start, const QString& text, PasteBy by = PasteBy::CtrlV);

// The ways a person puts June 2002 into a month box that shows 08/2002: typed after each
// start, pasted, stepped with the arrow keys.
struct MonthEntry {
    QString what;
    std::function<void(QDateEdit&)> enter;
};
QList<MonthEntry> WaysToEnterJune2002();

// A text typed over a box that is no month, and what a command refuses it with.
inline const QString kNoMonthTyped = QStringLiteral("06/20");
inline const QString kNoMonthRefusal = QStringLiteral("06/20 is not a month. Please enter the month as MM/yyyy.");
