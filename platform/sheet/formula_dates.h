#pragma once

#include "platform/sheet/formula_functions.h"

#include <QDate>

// The day of argument i, a time of day dropped; #NUM! before the first day a serial
// number counts or after 31 December 9999.
QDate DateAt(const FormulaArgs& a, int i);
// A day as a result; #NUM! outside the days a serial number counts.
FormulaOperand DateResult(const QDate& date);
