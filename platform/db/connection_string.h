#pragma once

#include <QString>
#include <array>

// The seven parts of a connection string, by the index of their key.
enum ConnectionPart {
    PartProvider = 0,           // "Provider="
    PartPassword = 1,           // "Password="
    PartUserId = 2,             // "User ID="
    PartDataSource = 3,         // "Data Source=": the file path, or host[:port]
    PartPersistSecurity = 4,    // "Persist Security Info="
    PartInitialCatalog = 5,     // "Initial Catalog=": the server database
    PartIntegratedSecurity = 6  // "Integrated Security="
};
using ConnectionParts = std::array<QString, 7>;

inline const QString ProviderSQLite = QStringLiteral("SQLite");
inline const QString ProviderPostgreSQL = QStringLiteral("PostgreSQL");

// Pure routines: they read and store nothing. Keys are found as exact substrings and a
// value ends at the next ";". A password survives parsing only when Persist Security
// Info reads as true.
ConnectionParts ParseConnectionString(const QString& connection, bool scramble);
// The file form: "Provider=SQLite;Data Source=<file>;Persist Security Info=False".
// The server form: "Provider=PostgreSQL;User ID=<user>;Persist Security Info=False;
// Initial Catalog=<database>;Data Source=<host>[:<port>];". No form ever carries a
// password: it comes from the password source when a connection is opened. Any other
// provider gives "Provider=<name>;" alone. Every connection string is built here, and a
// value that would not read back as written (one holding ";" or the name of another
// part) is refused: AppError (Connection) with ConnectionValueRefusal's text.
QString BuildConnectionString(const ConnectionParts& parts, bool unscramble);
// Why a value cannot be written into a connection string.
QString ConnectionValueRefusal(ConnectionPart part, const QString& value);

QString ScramblePassword(const QString& text);
QString UnscramblePassword(const QString& text);

// The file form for a database file; the form that first start writes.
QString FileConnectionString(const QString& file);
// The server form; the port is always written.
QString ServerConnectionString(const QString& host, int port, const QString& database, const QString& user);

// A value may not hold ";": it would end the value and cut the connection string short.
bool FitsConnectionString(const QString& value);
