#pragma once

#include <QString>

// The data folder, ending in "/": "Data/" in the per-user data folder for a program
// installed in one of the system's program folders, else "Data/" beside the program
// (the build tree).
QString DataFolderFor(const QString& programDir);
// The data folder of the running program, which holds the files the build puts beside it
// (the templates and the schema script), whatever folder the settings name for databases.
QString ProgramDataFolder();
bool IsInstalledProgramFolder(const QString& programDir);
