/*
 * Works out in decimal digits what a double exactly holds and how that rounds, so that expected
 * texts do not depend on a library's own rounding. RoundedExactDecimal works on the text of
 * ExactDecimal, so no digit is lost before it decides. The last two functions supply doubles for
 * tests: one that gives a wanted percentage, and cases on and beside a half.
 */
#include "tests/support/exact_decimal.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace {

// A whole number as its decimal digits, the lowest first.
using Digits = std::vector<int>;

// Multiplies in place, lowest digit first: 25 is {5, 2}, and times 5 it gives 5 carry 2, then 2
// carry 1, then the carry as a new digit: {5, 2, 1}, which is 125.
void multiply(Digits& digits, int factor) {
    int carry = 0;
    for (int& d : digits) {
        const int product = d * factor + carry;
        d = product % 10;
        carry = product / 10;
    }
    for (; carry > 0; carry /= 10)
        digits.push_back(carry % 10);
}

QString text(const Digits& digits) {
    QString out;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        out += QChar(u'0' + *it);
    return out.isEmpty() ? QStringLiteral("0") : out;
}

}  // namespace

// Needs a finite value. For 0.75 the power is -53, so the mantissa times 5^53 is read with 53
// decimals: 75 and 51 zeros, which are cut. Negative zero gives "-0".
QString ExactDecimal(double value) {
    const bool negative = std::signbit(value);
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // |value| = mantissa x 2^power, and 2^-k = 5^k / 10^k.
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int power = exponent - 53;
    Digits digits;
    for (; mantissa > 0; mantissa /= 10)
        digits.push_back(int(mantissa % 10));
    for (int i = 0; i < power; ++i)
        multiply(digits, 2);
    const int decimals = power < 0 ? -power : 0;
    for (int i = 0; i < decimals; ++i)
        multiply(digits, 5);
    QString all = text(digits);
    // Ensures a digit before the point: 0.5 has 53 digits and 53 decimals, so one zero goes in
    // front.
    if (all.size() <= decimals)
        all = QString(decimals + 1 - all.size(), QLatin1Char('0')) + all;
    QString out = all.left(all.size() - decimals);
    QString rest = all.right(decimals);
    while (rest.endsWith(QLatin1Char('0')))
        rest.chop(1);
    if (!rest.isEmpty())
        out += QLatin1Char('.') + rest;
    return negative ? QStringLiteral("-") + out : out;
}

QString RoundedExactDecimal(double value, int decimals) {
    QString exact = ExactDecimal(value);
    const bool negative = exact.startsWith(QLatin1Char('-'));
    if (negative)
        exact.remove(0, 1);
    const qsizetype point = exact.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? exact : exact.left(point);
    QString fraction = point < 0 ? QString() : exact.mid(point + 1);
    // Padded so that there are always enough digits to keep: 2.5 to four decimals keeps 5000 and
    // drops nothing.
    fraction += QString(std::max<qsizetype>(0, decimals - fraction.size()), QLatin1Char('0'));
    const QString kept = fraction.left(decimals);
    const QString dropped = fraction.mid(decimals);
    // Up beyond a half, down below it; exactly a half goes to the even digit.
    bool up = false;
    if (!dropped.isEmpty()) {
        const int first = dropped.at(0).digitValue();
        const bool more = dropped.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // The whole part is included so that rounding to no decimals still has a last digit to
        // test: 2.5 gives 2, and 3.5 gives 4.
        const QString digitsKept = whole + kept;
        const bool odd = digitsKept.back().digitValue() % 2 == 1;
        up = first > 5 || (first == 5 && (more || odd));
    }
    QString number = whole + kept;
    if (up) {
        // Carries through the nines: 9.99996 to four decimals keeps 99999, which turns to 00000
        // and gets a 1 in front, giving 10.0000.
        qsizetype i = number.size() - 1;
        while (i >= 0 && number.at(i) == QLatin1Char('9'))
            number[i--] = QLatin1Char('0');
        if (i < 0)
            number.prepend(QLatin1Char('1'));
        else
            number[i] = QChar(number.at(i).unicode() + 1);
    }
    QString out = number.left(number.size() - decimals);
    if (decimals > 0)
        out += QLatin1Char('.') + number.right(decimals);
    return negative ? QStringLiteral("-") + out : out;
}

double CurrentPriceGiving(double relative) {
    double current = relative / 100;
    // The division rounds, so multiplying back may miss relative slightly; neighbouring doubles
    // are then tried, at most eight. The targets 2.0 and 0.0 suit values of relative from 0 to
    // 200. If no step hits, the last one is returned unchecked.
    for (int step = 0; step < 8 && current / 1.0 * 100 != relative; ++step)
        current = std::nextafter(current, current * 100 < relative ? 2.0 : 0.0);
    return current;
}

std::vector<HalfCase> FourDecimalHalfCases() {
    // These only give nextafter its direction; each call moves to the adjacent double.
    const double toward0 = 0.0;
    const double away = 1000.0;
    return {
        // No double holds these halves: each rounds as the side of it it lies on.
        {"87.58525, nearest double above", 87.58525, "87.5853"},
        {"87.58525, nearest double below", std::nextafter(87.58525, toward0), "87.5852"},
        {"99.99625, nearest double above", 99.99625, "99.9963"},
        {"99.99625, nearest double below", std::nextafter(99.99625, toward0), "99.9962"},
        {"64.00035, nearest double below", 64.00035, "64.0003"},
        {"64.00035, nearest double above", std::nextafter(64.00035, away), "64.0004"},
        // Exactly halfway: to the even digit; a double beside it goes its own way.
        {"99.96875 exactly", 99.96875, "99.9688"},
        {"99.96875, one below", std::nextafter(99.96875, toward0), "99.9687"},
        {"99.96875, one above", std::nextafter(99.96875, away), "99.9688"},
        {"99.90625 exactly", 99.90625, "99.9062"},
        {"99.90625, one below", std::nextafter(99.90625, toward0), "99.9062"},
        {"99.90625, one above", std::nextafter(99.90625, away), "99.9063"},
    };
}
