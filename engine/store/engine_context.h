#pragma once

#include <QString>

class EngineHost;
class PasswordSource;

// The shared values of the application shell that every engine call reads afresh:
// the database kind, the live connection string, the data folder and the working
// database's file name, with the host and the password source. The program keeps one
// (global()); tests make their own.
struct EngineContext {
    int dataSource = 1;          // 1 the SQLite file, 2 the PostgreSQL server
    QString connString;          // live connection string; empty: no database configured
    QString accessLoc;           // data folder, ending in "/"
    QString dbName;              // file name of the working database
    EngineHost* host = nullptr;  // null: headless use, a SilentHost
    PasswordSource* passwords = nullptr;

    static EngineContext& global();
    // The host, or one SilentHost for headless use when none is given.
    EngineHost& hostOrSilent() const;
    // The file the live connection works on; empty on a server or with no usable string.
    QString workingFile() const;
};
