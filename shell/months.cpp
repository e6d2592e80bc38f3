#include "shell/months.h"

namespace Months {

QDate FirstDayOfPreviousMonth(const QDate& date) { return QDate(date.year(), date.month(), 1).addMonths(-1); }

QDate FirstDayOfNextMonth(const QDate& date) { return QDate(date.year(), date.month(), 1).addMonths(1); }

}  // namespace Months
