/*
 * Steps dates by calendar month, going to day 1 first so that addMonths never has to shorten a
 * day.
 */
#include "shell/months.h"

namespace Months {

QDate FirstDayOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

QDate FirstDayOfPreviousMonth(const QDate& date) { return FirstDayOfMonth(date).addMonths(-1); }

QDate FirstDayOfNextMonth(const QDate& date) { return FirstDayOfMonth(date).addMonths(1); }

// From 15 June, count 3 gives 15 June, 1 July, 1 August.
QList<QDate> MonthsFrom(const QDate& start, int count) {
    QList<QDate> months;
    QDate month = start;
    for (int k = 0; k < count; ++k) {
        months << month;
        month = FirstDayOfNextMonth(month);
    }
    return months;
}

}  // namespace Months
