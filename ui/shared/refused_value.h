#pragma once

#include <QString>

// A value typed into a cell and refused: the cell has gone back to what it held, and the
// user reads why, in one box.
void tellRefusedValue(const QString& why);
