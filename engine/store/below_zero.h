#pragma once

#include <QString>

// Weights, shares and prices are never below 0. Every write of one checks it here before
// it writes anything, and a window that refuses a value typed below 0 says it in the same
// words. what names where the value stands ("The share of 11.01.11.1_02a",
// "Cell E5", "The price of 11.01.11.1_02a in 01/2002").
namespace BelowZero {

// "<what> is -0.2, and a weight or a share is never below 0."
QString weightWords(const QString& what, double value);
// "<what> is -1, and a price is never below 0."
QString priceWords(const QString& what, double value);

// Refused (ErrorNumber::Refused) in those words, followed by "Nothing has been saved.".
[[noreturn]] void refuseWeight(const QString& what, double value);
[[noreturn]] void refusePrice(const QString& what, double value);

// The check itself: what is worked out only for a value that is refused.
template <class What>
void requireWeight(double value, What&& what) {
    if (value < 0)
        refuseWeight(what(), value);
}
template <class What>
void requirePrice(double value, What&& what) {
    if (value < 0)
        refusePrice(what(), value);
}

}  // namespace BelowZero
