#pragma once

#include <QString>

class QDateEdit;

// How the user starts typing over the month a box shows: a click on its month, a click
// further right, Ctrl+A, or Home.
enum class MonthStart { ClickOnMonth, ClickFurtherRight, SelectAll, Home };
inline constexpr MonthStart kMonthStarts[] = {MonthStart::ClickOnMonth, MonthStart::ClickFurtherRight,
                                              MonthStart::SelectAll, MonthStart::Home};
const char* describe(MonthStart start);

// The box's window in front and the box given the focus, the user starts the way given
// and types the text key by key; the keys go to the widget that has the focus.
void TypeMonth(QDateEdit& box, MonthStart start, const QString& text);
