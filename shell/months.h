#pragma once

#include <QDate>

// Month steps of the compilation months.
namespace Months {

QDate FirstDayOfPreviousMonth(const QDate& date);
QDate FirstDayOfNextMonth(const QDate& date);

}  // namespace Months
