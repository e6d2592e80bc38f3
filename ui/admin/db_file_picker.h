#pragma once

#include <QString>

class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The administration windows' file picker: a ".db3" file other than "system_ppi.db3".
// Fills the box with the chosen path; a refused choice shows its error box and leaves
// the box as it was. True when the box changed.
bool pickDatabaseFile(QWidget* parent, QLineEdit* box);

// A row of the grid: the caption, the box and its "..." button of that design name, which
// the caller connects.
QToolButton* addFileRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* box, const char* buttonName);
