#pragma once

#include <QString>

// The number a box's text begins with, after blanks: "75%" gives 75, " 12 " 12, "1.5e1x"
// 15; a text that does not begin with a number gives 0.
double LeadingNumber(const QString& text);

// A number rounded to a whole one, a half going to the even neighbour (9.5 gives 10,
// 10.5 gives 10), held within [low, high].
int RoundedWhole(double value, int low, int high);
