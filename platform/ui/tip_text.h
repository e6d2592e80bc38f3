#pragma once

#include <QString>

// The text of the worksheet's tooltip as it is printed: the label without its trailing
// blanks, wrapped after the first blank, carriage return, line feed or NUL from its 24th
// character on while 25 or more characters remain, each line written as two blanks, the
// line without its leading blanks, two blanks and a line feed. A label of blanks only
// gives one empty line. At most MaxTipLines lines are kept; the rest is cut.
constexpr int MaxTipLines = 20;
QString WrapTipText(const QString& label);
