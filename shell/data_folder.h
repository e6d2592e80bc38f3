#pragma once

#include <QString>

// The data folder, ending in "/": "Data/" in the per-user data folder for a program
// installed in one of the system's program folders, else "Data/" beside the program
// (the build tree).
QString DataFolderFor(const QString& programDir);
bool IsInstalledProgramFolder(const QString& programDir);
