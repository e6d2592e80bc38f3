#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The administration windows' file picker: a ".db3" file other than "system_ppi.db3".
// Fills the box with the chosen path; a refused choice shows its error box and leaves
// the box as it was. True when the box changed.
bool pickDatabaseFile(QWidget* parent, QLineEdit* box);
