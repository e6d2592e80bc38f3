/*
 * Turns a connection string into a checked target and back into text. Parsing takes the file or
 * the server branch by provider, trims the values it stores and throws at the first part that is
 * missing or invalid. A file target it returns therefore has a path, and a server target has a
 * host, a port in range and a database.
 */
#include "platform/db/database_target.h"

#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"

DatabaseTarget DatabaseTarget::fromConnectionString(const QString& connection) {
    if (connection.trimmed().isEmpty())
        throw AppError(ErrorNumber::Connection,
                       QStringLiteral("No database is configured: the connection string is empty."));
    const ConnectionParts parts = ParseConnectionString(connection, false);
    DatabaseTarget t;
    if (parts[PartProvider] == ProviderSQLite) {
        t.kind = Kind::File;
        t.file = parts[PartDataSource].trimmed();
        if (t.file.isEmpty())
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The connection string names no database file (Data Source)."));
        return t;
    }
    if (parts[PartProvider] == ProviderPostgreSQL) {
        t.kind = Kind::Server;
        const QString source = parts[PartDataSource].trimmed();
        if (!splitServer(source, t.host, t.port))
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The server port in \"%1\" is not a valid port number.").arg(source));
        t.database = parts[PartInitialCatalog].trimmed();
        // May stay empty, unlike host and database: connectNow then skips its comparison with the
        // session's login.
        t.user = parts[PartUserId].trimmed();
        // An empty Data Source passes splitServer with an empty host, so it is caught here.
        if (t.host.isEmpty() || t.database.isEmpty())
            throw AppError(
                ErrorNumber::Connection,
                QStringLiteral(
                    "The connection string must name the server (Data Source) and the database (Initial Catalog)."));
        return t;
    }
    const QString provider = parts[PartProvider];
    throw AppError(ErrorNumber::Connection,
                   provider.isEmpty()
                       ? QStringLiteral("The connection string names no provider.")
                       : QStringLiteral("Unknown database provider \"%1\": use SQLite or PostgreSQL.").arg(provider));
}

QString DatabaseTarget::describe() const {
    if (kind == Kind::File)
        return file;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString DatabaseTarget::connectionString() const {
    // The target holds no password, so neither form can carry one.
    return kind == Kind::File ? FileConnectionString(file) : ServerConnectionString(host, port, database, user);
}

bool DatabaseTarget::splitServer(const QString& source, QString& host, int& port) {
    const QString text = source.trimmed();
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // Defaults for a source without a port: "db1" gives host "db1" and port 5432. A rejected port
    // leaves them in place too.
    host = text;
    port = 5432;
    if (colon <= 0)
        return true;
    bool ok = false;
    // "db1:6000" gives 6000; "db1:" fails, as empty text is no number.
    const int number = text.mid(colon + 1).toInt(&ok);
    if (!ok || number <= 0 || number > 65535)
        return false;
    host = text.left(colon);
    port = number;
    return true;
}
