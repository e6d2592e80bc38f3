#pragma once

#include <QDate>

// Today's date as the windows take it, so that tests can set the day.
namespace Clock {

QDate today();
// Tests: the day today() answers from now on; an invalid date gives the system's day back.
void setToday(const QDate& day);

}  // namespace Clock
