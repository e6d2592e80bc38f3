#include "engine/admin/server_database.h"

#include "engine/store/dedicated_connection.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_core.h"
#include "engine/store/engine_part.h"
#include "engine/store/table_store.h"
#include "platform/core/app_error.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"

#include <QRegularExpression>

namespace ServerDatabase {

namespace {

QString delimitedName(const QString& name) {
    QString inner = name;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A statement that cannot run in a transaction (CREATE DATABASE), on a session of its
// own with the master database: opened here, where its login may ask for the password;
// the statement beside the event loop, at most ten seconds.
void runOnMaster(const EngineContext& context, const DatabaseTarget& master, PasswordSource* passwords,
                 const QString& statement) {
    EngineHost* host = &context.hostOrSilent();
    DedicatedConnection session(master, passwords, host);
    const SqlDialect& dialect = SqlDialect::forKind(SqlDialect::Kind::PostgreSQL);
    execStatement(session.db(), dialect, QStringLiteral("SET statement_timeout = 10000"), host);
    execStatement(session.db(), dialect, statement, host);
}

}  // namespace

bool isPlainName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

QString create(const EngineContext& context, const QString& scriptFolder, const DatabaseTarget& master,
               PasswordSource* passwords, const QString& name) {
    DatabaseTarget fresh = master;
    fresh.database = name;
    const QString connection = fresh.connectionString();
    try {
        runOnMaster(context, master, passwords, QStringLiteral("CREATE DATABASE ") + delimitedName(name));
    } catch (const AppError& e) {
        return e.description();
    }
    QString failure;
    EngineContext onFresh = context;
    onFresh.dataSource = 2;
    onFresh.connString = connection;
    onFresh.passwords = passwords;
    onFresh.accessLoc = scriptFolder;  // where CreateSQLDB reads the script
    try {
        if (!EnginePart<TableStore>(onFresh).CreateSQLDB(connection))
            failure = QStringLiteral("The schema script did not run.");
    } catch (const AppError& e) {
        failure = e.description();
    }
    if (failure.isEmpty())
        return {};
    // Leave no half-made database behind.
    Connections::release(connection);
    try {
        runOnMaster(context, master, passwords, QStringLiteral("DROP DATABASE IF EXISTS ") + delimitedName(name));
    } catch (const AppError& e) {
        failure += QStringLiteral("\nThe new database could not be removed again: ") + e.description();
    }
    return failure;
}

}  // namespace ServerDatabase
