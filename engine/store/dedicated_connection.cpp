/*
 * Opens a database connection under a freshly generated name and ties its life to the object, so
 * several can stand open at once.
 */
#include "engine/store/dedicated_connection.h"

#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"

#include <QUuid>

DedicatedConnection::DedicatedConnection(const DatabaseTarget& target, PasswordSource* passwords, EngineHost* host)
    : name_(QStringLiteral("vad-own-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      db_(Connections::open(target, passwords, name_,
                            host && onTheWindowsThread() ? connectingBeside(host) : Connections::ConnectWait())) {}

DedicatedConnection::~DedicatedConnection() {
    // Qt expects no QSqlDatabase still holding a connection when it is removed, so the member lets
    // go first.
    db_ = QSqlDatabase();
    Connections::close(name_);
}

DatabaseTarget DedicatedConnection::file(const QString& path) {
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::File;
    target.file = path;
    return target;
}
