#pragma once

#include <QDate>

// The day a serial number 0 stands for: 30 December 1899 (so that the serials from
// 1 March 1900 on are every spreadsheet's), or 1 January 1904 in a book of the 1904 date
// system, whose serials count 1,462 days fewer. A book computes, shows and reads its dates
// in its own days: it sets its system on the thread (DateOrigin) while it does, and the
// conversions between dates and serials read it.
QDate SerialDayZero();

// While it stands, serial numbers on this thread count in the book's date system.
class DateOrigin {
public:
    explicit DateOrigin(bool date1904);
    ~DateOrigin();
    DateOrigin(const DateOrigin&) = delete;
    DateOrigin& operator=(const DateOrigin&) = delete;

private:
    bool before_;
};
