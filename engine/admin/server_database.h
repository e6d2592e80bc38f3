#pragma once

#include <QString>

class PasswordSource;
struct DatabaseTarget;
struct EngineContext;

// A new VAD database on a PostgreSQL server: CREATE DATABASE through the server's
// maintenance database, then the schema script. A database whose script failed is
// dropped again. It does not make the new database the working one.
namespace ServerDatabase {

// The server's maintenance database, through which databases are made and dropped.
inline const QString MaintenanceDatabase = QStringLiteral("postgres");

// A plain name: it enters the statement as a delimited identifier and the connection
// string as a value, and PostgreSQL keeps names to 63 bytes.
bool isPlainName(const QString& name);

// Empty when the database was created; otherwise why not ("The schema script did not
// run.", the server's text, and whether the half-made database could be removed).
// context gives the host; scriptFolder is the folder of the schema script (the
// program's data folder, ending in "/"); master is the maintenance database of the
// server, passwords the source of its password (null: the system's own authentication).
QString create(const EngineContext& context, const QString& scriptFolder, const DatabaseTarget& master,
               PasswordSource* passwords, const QString& name);

}  // namespace ServerDatabase
