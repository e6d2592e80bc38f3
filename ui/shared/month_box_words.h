#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

class MonthPicker;
class QWidget;

// What a window says of its month boxes: a key or a paste that a box refused, and, before
// a command reads them, a box whose text is no month.

// "06/20 is not a month."
QString NotAMonth(const QString& text);

// A month box of that design name, whose refused keys and pastes are said once the key is
// handled.
MonthPicker* NewMonthBox(const char* name, QWidget* parent);

// The months the boxes show, in their order; nothing when one of them shows none: the
// user is told its text is no month, and that box takes the focus with its text as typed.
std::optional<QList<QDate>> MonthsShown(std::initializer_list<MonthPicker*> boxes);
