#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

class MonthPicker;

// What a window says of its month boxes: a key or a paste that a box refused, and, before
// a command reads them, a box whose text is no month.

// "06/20 is not a month."
QString NotAMonth(const QString& text);

// A key or a paste the box refuses is said once the key is handled.
void SayRefusedMonths(MonthPicker& box);

// The months the boxes show, in their order; nothing when one of them shows none: the
// user is told its text is no month, and that box takes the focus with its text as typed.
std::optional<QList<QDate>> MonthsShown(std::initializer_list<MonthPicker*> boxes);
