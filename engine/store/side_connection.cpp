/*
 * Opens a second, read-only session beside a working connection, for reads on another thread.
 * SideSource is made first and keeps the working connection's name, dialect and session settings.
 * SideConnection then clones that connection by name, applies the settings and ties an interrupt
 * to the WorkSteps, so that a stop breaks into a running statement. open_ turns true only when all
 * of this went through.
 */
#include "engine/store/side_connection.h"

#include "platform/db/connections.h"

#include <atomic>

namespace {

// SET statements that give another session db's own session settings (the date style),
// and its transactions read-only.
QList<SqlStatement> sessionSettings(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    QList<SqlStatement> out;
    if (dialect.kind() != SqlDialect::Kind::PostgreSQL)
        return out;
    // Only values set within the session are copied.
    QSqlQuery rs = execStatement(db, dialect, "SELECT name, setting FROM pg_settings WHERE source = 'session'", host);
    while (rs.next())
        out << SqlStatement(QStringLiteral("SELECT set_config(?, ?, false)"), {rs.value(0), rs.value(1)});
    out << SqlStatement("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    return out;
}

// SQLite gives each connection to ":memory:" or to an empty name its own database, so a clone
// would find none of the tables.
bool inMemory(const QSqlDatabase& db) {
    const QString name = db.databaseName();
    return name.isEmpty() || name == QLatin1String(":memory:") || name.contains(QLatin1String("mode=memory"));
}

}  // namespace

SideSource::SideSource(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host)
    : connectionName_(db.connectionName()), dialect_(dialect), available_(!inMemory(db)), host_(host) {
    if (available_)
        settings_ = sessionSettings(db, dialect, host);
}

SideConnection::SideConnection(const SideSource& source, WorkSteps& steps) : source_(source) {
    if (!source.available())
        return;
    static std::atomic<int> counter{0};
    // The counter is atomic, so threads opening at once get different names: "vad-side-1", then
    // "vad-side-2".
    name_ = QStringLiteral("vad-side-%1").arg(++counter);
    // The clone made on the thread that uses it, as Qt SQL allows.
    db_ = Connections::clone(source.connectionName_, name_);
    if (source.dialect().kind() == SqlDialect::Kind::SQLite)
        db_.setConnectOptions(db_.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
    if (!Connections::openClone(db_, connectingBeside(source.host_)))
        return;
    try {
        for (const SqlStatement& s : source.settings_)
            execStatement(db_, source.dialect(), s);
    } catch (const AppError&) {
        return;  // a session that refuses db's settings serves no read
    }
    // Each of these three uses the one before it, so the destructor takes them down in reverse.
    handle_.emplace(db_, source.dialect());
    interrupt_.emplace(*handle_);
    stopBreaksIn_.emplace(steps, [this] { (*interrupt_)(); });
    open_ = true;
}

SideConnection::~SideConnection() {
    stopBreaksIn_.reset();
    interrupt_.reset();
    handle_.reset();
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so this one is let
    // go before the close.
    db_ = QSqlDatabase();
    if (!name_.isEmpty())
        Connections::close(name_);
}

QSqlQuery SideConnection::exec(const SqlStatement& statement) const {
    return execStatement(db_, source_.dialect(), statement);
}

// Needs a connection that opened, since handle_ is empty otherwise.
void SideConnection::read(const SqlStatement& statement, const std::function<void(const NativeRow&)>& row) const {
    nativeRead(*handle_, statement, row);
}
