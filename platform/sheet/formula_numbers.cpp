/*
 * Compares, rounds and sums doubles so that binary noise does not show, and turns text into
 * numbers and serial days. ApproxAdd and ApproxSub ask ApproxEqual whether their operands cancel,
 * and CompensatedSum ends in ApproxAdd, so a change of tolerance there reaches the sums and means
 * too. Rounding prints the number in decimal, works on the characters and reads the result back.
 * TextToNumber tries its own pattern first and hands what does not fit to TextToDateTime, which
 * puts a serial together from DateText and TimeText.
 */
#include "platform/sheet/formula_numbers.h"

#include "platform/sheet/date_origin.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The bound is 2^53, past which a double can no longer hold each whole number. At or beyond it the
// answer is false, as it is for NaN.
bool IsWholeNumber(double v) { return std::fabs(v) < 9007199254740992.0 && v == std::trunc(v); }

// The 15 significant digits of |v| and the power of ten of the first one.
struct Digits {
    char digits[16] = {};
    int exponent = 0;
};

// Needs a finite v, since the characters are taken by position: one digit, the point, 14 digits
// from index 2, "e" at 16 and the signed exponent at 17. The sign is dropped first because a "-"
// would shift them all.
Digits FifteenDigits(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(v));  // d.dddddddddddddde±x
    Digits d;
    d.digits[0] = text[0];
    for (int i = 0; i < 14; ++i)
        d.digits[i + 1] = text[i + 2];
    d.exponent = std::atoi(text + 17);
    return d;
}

}  // namespace

// The tolerance is relative: the difference must be below 2^-48 of both numbers. The looser 2^-44
// test settles clearly different numbers before the whole-number checks. Without those, 1e15 and
// 1e15 + 1 would pass as equal, as 1e15 * 2^-48 is about 3.6.
bool ApproxEqual(double a, double b) {
    constexpr double e48 = 1.0 / (16777216.0 * 16777216.0);
    constexpr double e44 = e48 * 16.0;
    if (a == b)
        return true;
    if (a == 0.0 || b == 0.0)
        return false;
    const double d = std::fabs(a - b);
    // An infinite operand, or a difference that overflows, would make the relative tests below
    // meaningless.
    if (!std::isfinite(d))
        return false;
    a = std::fabs(a);
    b = std::fabs(b);
    if (d > a * e44 || d > b * e44)
        return false;
    // Whole numbers that differ are different, however large.
    if (IsWholeNumber(d) && IsWholeNumber(a) && IsWholeNumber(b))
        return false;
    return d < a * e48 && d < b * e48;
}

// Only operands of opposite sign can cancel, so b is negated for the comparison; others are added
// plainly.
double ApproxAdd(double a, double b) {
    if (((a < 0 && b > 0) || (b < 0 && a > 0)) && ApproxEqual(a, -b))
        return 0.0;
    return a + b;
}

double ApproxSub(double a, double b) {
    if (((a < 0 && b < 0) || (a > 0 && b > 0)) && ApproxEqual(a, b))
        return 0.0;
    return a - b;
}

double ApproxValue(double v) {
    // Whole numbers skip the rounding, which would turn 1234567890123456 into 1234567890123460.
    if (v == 0 || !std::isfinite(v) || IsWholeNumber(v))
        return v;
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", v);
    return std::strtod(text, nullptr);
}

// Rounding first lets 2.9999999999999996 floor to 3 instead of 2.
double ApproxFloor(double v) { return std::floor(ApproxValue(v)); }

// Works on the magnitude and puts the sign back last, so Up means away from zero and Down toward
// it. For 2.675 to 2 decimals the digits are 2675 and zeros with exponent 0, keep is 3, kept is
// 267, the next digit 5 lifts it to 268, and "268E-2" reads as 2.68.
double RoundDecimals(double v, int decimals, Rounding mode) {
    if (v == 0 || !std::isfinite(v))
        return v;
    // A double's decimal exponent stays well within 400 either way, so the clamp changes no
    // result; it keeps the sum for keep and the negation below from overflowing.
    decimals = std::clamp(decimals, -400, 400);
    const Digits d = FifteenDigits(v);
    // How many of the 15 digits stand before the rounding place.
    const int keep = d.exponent + 1 + decimals;
    if (keep >= 15)
        return v;  // nothing to round within the digits a number holds
    // At most 14 digits are gathered, which fits 64 bits. With keep at 0 or less it stays 0.
    qint64 kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (d.digits[i] - '0');
    // When keep is negative the whole number is rest: 3 rounded up to hundreds has keep -1, so
    // kept becomes 1 and the result 100.
    bool restNonZero = false;
    for (int i = std::max(keep, 0); i < 15; ++i)
        restNonZero = restNonZero || d.digits[i] != '0';
    // With keep at 0 the first digit decides, so 600 to thousands gives 1000. Below 0 the digit
    // after the rounding place is a zero in front of the number, so 60 gives 0.
    const char next = keep >= 0 ? d.digits[keep] : '0';
    if ((mode == Rounding::Nearest && next >= '5') || (mode == Rounding::Up && restNonZero))
        ++kept;
    // The kept digits scaled back, read as a decimal so that the double is the nearest one.
    char text[48];
    std::snprintf(text, sizeof text, "%lldE%d", static_cast<long long>(kept), -decimals);
    const double r = std::strtod(text, nullptr);
    return v < 0 ? -r : r;
}

void CompensatedSum::add(double v) {
    const double t = sum_ + v;
    // The low bits lost in t are recovered by subtracting the larger operand first: 1e16 + 1 stays
    // 1e16, and the lost 1 goes into error_.
    if (std::fabs(sum_) >= std::fabs(v))
        error_ += (sum_ - t) + v;
    else
        error_ += (v - t) + sum_;
    // Replaced last, because the error is worked out from the old sum.
    sum_ = t;
}

double CompensatedSum::result() const {
    // Past the largest number the error term is infinite too, and the two would cancel to 0.
    if (!std::isfinite(sum_))
        return sum_;
    // ApproxAdd rather than a plain +, so that a sum and error that nearly cancel give exactly 0.
    return ApproxAdd(sum_, error_);
}

double CompensatedTotal(const std::vector<double>& numbers) {
    CompensatedSum s;
    for (double v : numbers)
        s.add(v);
    return s.result();
}

// The list must not be empty: 0 over 0 would be NaN.
double MeanOf(const std::vector<double>& numbers) { return CompensatedTotal(numbers) / double(numbers.size()); }

bool TextToNumber(const QString& text, double* number) {
    // Groups: 1 sign, 2 "$" before the bracket, 3 opening bracket, 4 "$" inside it, 5 digits with
    // separators, 6 exponent, 7 closing bracket, 8 percent. The code below reads them by number,
    // so a new group shifts those uses.
    static const QRegularExpression numberForm(QStringLiteral(
        R"(^([+-]?)(\$?)(\(?)(\$?)((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d*)?|\.\d+)([eE][+-]?\d+)?(\)?)(%?)$)"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QRegularExpressionMatch m = numberForm.match(t);
    if (!m.hasMatch())
        return TextToDateTime(t, number);
    const bool bracket = !m.captured(3).isEmpty();
    // The pattern takes each mark as optional by itself; here a lone bracket, a sign before
    // brackets and a doubled "$" are refused.
    if (bracket != !m.captured(7).isEmpty() || (bracket && !m.captured(1).isEmpty()) ||
        (!m.captured(2).isEmpty() && !m.captured(4).isEmpty()))
        return false;
    bool ok = false;
    double v = (m.captured(5).remove(',') + m.captured(6)).toDouble(&ok);
    // An exponent too large for a double, as in "1e999", is refused, and *number is left
    // untouched.
    if (!ok || !std::isfinite(v))
        return false;
    if (m.captured(1) == QLatin1String("-") || bracket)
        v = -v;
    // Applied after the sign, so "(50%)" would need the percent inside and does not match, while
    // "(50)%" gives -0.5.
    if (!m.captured(8).isEmpty())
        v /= 100;
    *number = v;
    return true;
}

namespace {

// The month a name or its first three letters give, 1 to 12; 0 for none.
int MonthOfName(const QString& name) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString n = name.toLower();
    for (int i = 0; i < 12; ++i) {
        const QString full = QString::fromLatin1(names[i]);
        // Longer beginnings count too, so "sept" gives 9. Three letters are enough to tell the
        // twelve names apart.
        if (n == full || (n.size() >= 3 && full.startsWith(n)))
            return i + 1;
    }
    return 0;
}

// A year as written: two digits below 30 are of the 2000s, others of the 1900s.
int FullYear(const QString& year) {
    const int y = year.toInt();
    // The date patterns let through only two or four digits: "29" is 2029, "30" is 1930.
    return year.size() > 2 ? y : y < 30 ? 2000 + y : 1900 + y;
}

// A day's or month's digits as written: "d" or "dd".
QString Digits(const QString& written, QChar letter) { return QString(written.size() > 1 ? 2 : 1, letter); }

// The serial day of a date text, and the format that shows it as written; false for none.
bool DateText(const QString& t, double* day, QString* format) {
    static const QRegularExpression yearFirst(QStringLiteral(R"(^(\d{4})[-/](\d{1,2})[-/](\d{1,2})$)"));
    static const QRegularExpression monthFirst(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})$)"));
    static const QRegularExpression dayName(QStringLiteral(R"(^(\d{1,2})[- ]([A-Za-z]{3,9})[- ](\d{4}|\d{2})$)"));
    static const QRegularExpression nameDay(QStringLiteral(R"(^([A-Za-z]{3,9}) (\d{1,2}),? (\d{4}|\d{2})$)"));
    int year = 0, month = 0, dayOfMonth = 0;
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        dayOfMonth = m.captured(3).toInt();
        const QChar separator = t.at(4);
        *format =
            QStringLiteral("yyyy") + separator + Digits(m.captured(2), 'm') + separator + Digits(m.captured(3), 'd');
    } else if (const QRegularExpressionMatch m = monthFirst.match(t); m.hasMatch()) {
        year = FullYear(m.captured(3));
        month = m.captured(1).toInt();
        dayOfMonth = m.captured(2).toInt();
        *format = Digits(m.captured(1), 'm') + '/' + Digits(m.captured(2), 'd') + '/' +
                  (m.captured(3).size() > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    } else if (const QRegularExpressionMatch m = dayName.match(t); m.hasMatch()) {
        year = FullYear(m.captured(3));
        month = MonthOfName(m.captured(2));
        dayOfMonth = m.captured(1).toInt();
        // The day may have one or two digits, so the separator is found from the end of its group.
        const QChar separator = t.at(m.capturedEnd(1));
        *format = Digits(m.captured(1), 'd') + separator +
                  (m.captured(2).size() > 3 ? QStringLiteral("mmmm") : QStringLiteral("mmm")) + separator +
                  (m.captured(3).size() > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    } else if (const QRegularExpressionMatch m = nameDay.match(t); m.hasMatch()) {
        year = FullYear(m.captured(3));
        month = MonthOfName(m.captured(1));
        dayOfMonth = m.captured(2).toInt();
        *format = (m.captured(1).size() > 3 ? QStringLiteral("mmmm ") : QStringLiteral("mmm ")) +
                  Digits(m.captured(2), 'd') + (t.contains(',') ? QStringLiteral(", ") : QStringLiteral(" ")) +
                  (m.captured(3).size() > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    } else {
        return false;
    }
    // QDate refuses 30 February, a month of 13 and the 0 that MonthOfName gives for an unknown
    // name. *format is already written by then, so it counts only when the result is true.
    const QDate d(year, month, dayOfMonth);
    if (!d.isValid() || year < 1900 || year > 9999)
        return false;
    *day = SerialOfDate(d);
    return true;
}

// The fraction of a day a time text gives (beyond 1 for 24 hours and more), and the format
// that shows it as written; false for none.
bool TimeText(const QString& t, double* time, QString* format) {
    static const QRegularExpression clock(
        QStringLiteral(R"(^(\d{1,5})(?::(\d{1,2})(?::(\d{1,2}(?:\.\d*)?))?)?\s*([AaPp][Mm])?$)"));
    const QRegularExpressionMatch m = clock.match(t);
    // Digits alone are no time: minutes or AM/PM must be there.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(4).isEmpty()))
        return false;
    double hours = m.captured(1).toDouble();
    const double minutes = m.captured(2).toDouble(), seconds = m.captured(3).toDouble();
    if (minutes >= 60 || seconds >= 60)
        return false;
    if (!m.captured(4).isEmpty()) {
        if (hours > 12)
            return false;
        // The remainder makes 12 AM hour 0 and 12 PM hour 12. "6:45 PM" becomes 18:45, or 67500 /
        // 86400 = 0.78125.
        hours = std::fmod(hours, 12) + (m.captured(4).toLower() == QLatin1String("pm") ? 12 : 0);
    }
    *time = (hours * 3600 + minutes * 60 + seconds) / 86400;
    *format = (hours >= 24 ? QStringLiteral("[h]") : Digits(m.captured(1), 'h')) +
              (m.captured(2).isEmpty() ? QString() : QStringLiteral(":mm")) +
              (m.captured(3).isEmpty() ? QString() : QStringLiteral(":ss")) +
              (m.captured(4).isEmpty() ? QString() : QStringLiteral(" AM/PM"));
    return true;
}

}  // namespace

bool TextToDateTime(const QString& text, double* serial, QString* format) {
    // Runs of blanks become one, as the patterns and the split below expect. Every blank is tried
    // as the split, since a date may hold blanks itself: "15 January 2024 6:45 PM" fits only at
    // the third.
    const QString t = text.trimmed().simplified();
    double day = 0, time = 0;
    QString dateFormat, timeFormat;
    if (DateText(t, &day, &dateFormat) || TimeText(t, &time, &timeFormat)) {
        *serial = day + time;
        // One of the two is empty here: a text that fits a date pattern cannot fit the clock
        // pattern. The unused day or time is likewise still 0.
        if (format)
            *format = dateFormat + timeFormat;
        return true;
    }
    // A date and a time after it.
    for (qsizetype at = t.indexOf(' '); at > 0; at = t.indexOf(' ', at + 1))
        if (DateText(t.left(at), &day, &dateFormat) && TimeText(t.mid(at + 1), &time, &timeFormat)) {
            *serial = day + time;
            if (format)
                *format = dateFormat + ' ' + timeFormat;
            return true;
        }
    return false;
}

double SerialOfDate(const QDate& date) { return double(SerialDayZero().daysTo(date)); }

// The floor drops the time of day and, unlike a bare cast, takes -0.5 to day -1.
QDate DateOfSerial(double serial) { return SerialDayZero().addDays(qint64(std::floor(serial))); }
