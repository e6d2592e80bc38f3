#pragma once

#include "platform/sheet/formula_day_count.h"
#include "platform/sheet/formula_functions.h"

#include <functional>

// What the functions of securities share in reading their arguments and laying out
// coupon dates.

// #NUM! unless the condition holds.
void RequireInDomain(bool condition);

// The day of argument i, a time of day dropped; #NUM! outside the days a serial counts.
QDate SecurityDay(const FormulaArgs& args, int i);

// The basis of argument i, 0 when not given; #NUM! for any but 0 to 4.
DayBasis SecurityBasis(const FormulaArgs& args, int i);

// The coupon date `k` periods after an anchor (before it when negative), coupons paid
// `frequency` times a year: on the last day of each month when the anchor is one.
QDate CouponDate(const QDate& anchor, int k, int frequency);

// The regular days of the coupon period from start to end: its actual days on basis 1,
// a year of 365 or 360 days over the frequency on the others.
double CouponPeriodDays(const QDate& start, const QDate& end, DayBasis basis, int frequency);

// The yield at which a price function of the yield gives the price, by Newton's method
// from a guess, the slope taken numerically; #NUM! when it does not settle.
double YieldForPrice(const std::function<double(double)>& priceAt, double price, double guess);
