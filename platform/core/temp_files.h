#pragma once

#include <QString>

// The program's own temporary folder under the system's temporary folder, one per user;
// made when missing. Throws AppError when it cannot be made.
QString ProgramTempFolder();

// A new file name, not yet taken, in the program's temporary folder: the prefix "~X0",
// a unique part and the given extension (".xlsx"). The file is created empty so that
// the name stays taken. Throws AppError when the folder cannot be made.
QString GetTempFileNameText(const QString& extension);
