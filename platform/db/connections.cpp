#include "platform/db/connections.h"

#include "platform/core/app_error.h"
#include "platform/db/password_source.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

QString pooledName(const QString& connection) {
    const QByteArray hash = QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("vad-%1-%2")
        .arg(QString::fromLatin1(hash))
        .arg(reinterpret_cast<quintptr>(QThread::currentThread()));
}

// Names of the kept connections, by connection string (this thread only uses its own).
QHash<QString, QString>& kept() {
    static QHash<QString, QString> names;
    return names;
}

AppError driverMissing(const QString& driver, const QString& what) {
    return AppError(ErrorNumber::Connection,
                    QStringLiteral("The %1 driver of Qt (%2) is not installed.").arg(what, driver));
}

}  // namespace

namespace Connections {

QSqlDatabase open(const DatabaseTarget& target, PasswordSource* passwords, const QString& name) {
    if (target.kind == DatabaseTarget::Kind::File) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            throw driverMissing(QStringLiteral("QSQLITE"), QStringLiteral("SQLite"));
        // SQLite would create a missing file: opening a database never does.
        const QFileInfo info(target.file);
        if (!info.exists() || !info.isFile())
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The database file \"%1\" does not exist.").arg(target.file));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(target.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("Cannot open the database file \"%1\": %2").arg(target.file, text));
        }
        return db;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw driverMissing(QStringLiteral("QPSQL"), QStringLiteral("PostgreSQL"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    if (passwords) {
        const QString password = passwords->passwordFor(target);
        if (!password.isEmpty())
            db.setPassword(password);
    }
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        const QString text = db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw AppError(ErrorNumber::Connection,
                       QStringLiteral("Cannot connect to the PostgreSQL database %1: %2").arg(target.describe(), text));
    }
    // Monthly keys and text dates must not depend on the server's locale settings.
    QSqlQuery(db).exec(QStringLiteral("SET DateStyle TO ISO, MDY"));
    return db;
}

QSqlDatabase pooled(const QString& connection, PasswordSource* passwords) {
    const QString name = pooledName(connection);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    const DatabaseTarget target = DatabaseTarget::fromConnectionString(connection);
    QSqlDatabase db = open(target, passwords, name);
    kept().insert(name, connection);
    return db;
}

void runOnce(const DatabaseTarget& target, PasswordSource* passwords, const QString& statement) {
    static int counter = 0;
    const QString name = QStringLiteral("vad-once-%1").arg(++counter);
    QString failure;
    {
        QSqlDatabase db = open(target, passwords, name);
        if (!statement.isEmpty()) {
            QSqlQuery query(db);
            if (target.kind == DatabaseTarget::Kind::Server)
                query.exec(QStringLiteral("SET statement_timeout = 10000"));
            if (!query.exec(statement))
                failure = query.lastError().text().trimmed();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw AppError(ErrorNumber::General, failure);
}

void release(const QString& connection) {
    const QStringList names = kept().keys();
    for (const QString& name : names) {
        if (!connection.isEmpty() && kept().value(name) != connection)
            continue;
        kept().remove(name);
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

}  // namespace Connections
