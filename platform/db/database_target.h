#pragma once

#include <QString>

// Which database a connection string names, taken apart once.
struct DatabaseTarget {
    enum class Kind { File = 1, Server = 2 };

    Kind kind = Kind::File;
    QString file;  // Kind::File: path of the SQLite file
    QString host;  // Kind::Server
    int port = 5432;
    QString database;
    QString user;

    // Throws AppError naming what is wrong: no string, an unknown provider, a missing part.
    static DatabaseTarget fromConnectionString(const QString& connection);
    QString describe() const;
    QString connectionString() const;  // the form that names this database

    // Splits "host[:port]"; false when the port is not a valid port number.
    static bool splitServer(const QString& source, QString& host,
                            int& port);  // for messages: the file, or user@host:port/database
};
