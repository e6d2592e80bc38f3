#pragma once

#include <QString>

// A setting read as a number; an empty or non-numeric value raises "Type mismatch".
double SettingNumber(const QString& key);
// A setting read as a whole number (rounded), raising like SettingNumber.
int SettingWholeNumber(const QString& key);
// A setting's text read as a whole number, raising like SettingNumber.
int WholeNumberOf(const QString& text);
// True when the setting reads as the number 1 ("1", "01"); false otherwise, also when
// it is no number.
bool SettingIsOne(const QString& key);
