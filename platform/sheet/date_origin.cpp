/*
 * Keeps the date system as a flag per thread; each DateOrigin restores the one it found, so nested
 * ones must end in reverse order.
 */
#include "platform/sheet/date_origin.h"

namespace DateOriginOfThread {
namespace {

thread_local bool date1904 = false;

}  // namespace
}  // namespace DateOriginOfThread

QDate SerialDayZero() { return DateOriginOfThread::date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30); }

DateOrigin::DateOrigin(bool date1904) : before_(DateOriginOfThread::date1904) {
    DateOriginOfThread::date1904 = date1904;
}

DateOrigin::~DateOrigin() { DateOriginOfThread::date1904 = before_; }
