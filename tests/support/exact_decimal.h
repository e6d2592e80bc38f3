#pragma once

#include <QString>
#include <vector>

// The exact decimal expansion of a finite double, worked out with whole numbers held as
// decimal digits: a second method beside the program's binary arithmetic, for checking
// how a value rounds. "87.585250000000002046363078989088535308837890625".
QString ExactDecimal(double value);
// That expansion rounded to the decimals given, a half to the even digit, written with
// exactly that many decimals: 87.58525000000000205 to 4 gives "87.5853".
QString RoundedExactDecimal(double value, int decimals);

// Doubles either side of a four-decimal half and on it, with the text each rounds to:
// the halves that no double holds (87.58525) have their two nearest doubles, the halves
// that one does (99.96875) that double and its two neighbours.
struct HalfCase {
    const char* name;
    double value;
    const char* shown;  // four decimals
};
std::vector<HalfCase> FourDecimalHalfCases();
// A current price that, over a previous price of 1, gives exactly that short-term
// relative (current / previous x 100) in doubles; for relatives from 64 to 100.
double CurrentPriceGiving(double relative);
