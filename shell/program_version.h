#pragma once

#include <QString>

// The program's version numbers, from the build.
struct ProgramVersion {
    static int major();
    static int minor();
    static int revision();
    // "major.minor.revision - DB " followed by the database version.
    static QString text(int dbVersion);
};
