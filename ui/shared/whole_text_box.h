#pragma once

class QLineEdit;

// A box that holds a text the program fills in (a path) grows to show it whole, as far as
// three quarters of the screen, each time its text changes.
void keepTextWhole(QLineEdit& box);

// Every line box of the program shows a value wider than the box from its start, where a
// person reads it (Qt leaves the end in view once the program sets a text), also after
// the person leaves it; the pointer resting on it shows the whole value (never a
// password's). Typing in a box scrolls it as usual. Installed once on the application by
// the window frame; a second call does nothing.
void showLineBoxesFromTheirStart();
