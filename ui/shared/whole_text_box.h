#pragma once

class QLineEdit;

// A box that holds a text the program fills in (a path) grows to show it whole, as far as
// three quarters of the screen, each time its text changes.
void keepTextWhole(QLineEdit& box);
