/*
 * Answers the day that was set while it is valid, else the system's date, asked anew on each call.
 */
#include "shell/clock.h"

namespace Clock {
namespace {
QDate& setDay() {
    static QDate day;
    return day;
}
}  // namespace

QDate today() { return setDay().isValid() ? setDay() : QDate::currentDate(); }

void setToday(const QDate& day) { setDay() = day; }

}  // namespace Clock
