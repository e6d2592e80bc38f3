#pragma once

#include <QDate>
#include <QList>

// Month steps of the compilation months.
namespace Months {

QDate FirstDayOfMonth(const QDate& date);
QDate FirstDayOfPreviousMonth(const QDate& date);
QDate FirstDayOfNextMonth(const QDate& date);
// count months: start itself, then the first day of each month after it.
QList<QDate> MonthsFrom(const QDate& start, int count);

}  // namespace Months
