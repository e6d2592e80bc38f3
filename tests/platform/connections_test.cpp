#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/password_source.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A database file of its own, outside the kept connections.
void onFile(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& sql : statements)
            ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

int rowsOf(QSqlDatabase db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next() ? q.value(0).toInt() : -1;
}

// What another program may do: put a new file in the database's place, a copy renamed over it.
void replace(const QString& path, const QString& statement) {
    const QString fresh = path + QStringLiteral(".new");
    ASSERT_TRUE(QFile::copy(path, fresh));
    onFile(fresh, {statement});
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
}

// The kept connection of a file that another program replaced: idle, the next use opens
// the new file; with a transaction under way on the old one, the work is refused with a
// plain message and nothing reaches the old file.
TEST(Connections, AReplacedFileIsOpenedAfreshAndWorkUnderWayOnTheOldOneIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.db3"));
    onFile(path, {QStringLiteral("CREATE TABLE t (x)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    const QString connection = FileConnectionString(path);
    EXPECT_EQ(rowsOf(Connections::pooled(connection, nullptr)), 1);

    replace(path, QStringLiteral("INSERT INTO t VALUES (2)"));
    EXPECT_EQ(rowsOf(Connections::pooled(connection, nullptr)), 2);
    EXPECT_TRUE(QSqlQuery(Connections::pooled(connection, nullptr)).exec(QStringLiteral("INSERT INTO t VALUES (3)")));

    {
        QSqlDatabase db = Connections::pooled(connection, nullptr);
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
        replace(path, QStringLiteral("INSERT INTO t VALUES (4)"));
        for (const auto& use : {std::function<void()>([&] { Connections::ensureNotReplaced(db); }),
                                std::function<void()>([&] { Connections::pooled(connection, nullptr); })}) {
            try {
                use();
                ADD_FAILURE() << "work went on on the replaced file";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("was replaced by another program")))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
            }
        }
        db.rollback();
    }
    EXPECT_EQ(rowsOf(Connections::pooled(connection, nullptr)), 4);
    Connections::release(connection);
}

// The password of a server login awaited while its connection opens (the keyring's
// answer, the user typing it) turns the event loop, where the user may start another
// command. Whatever connection that command looks up, opens or copies on this thread is
// refused; once the opening has ended they are served again.
TEST(Connections, ACommandStartedWhileAPasswordIsAwaitedIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.db3"));
    onFile(path, {QStringLiteral("CREATE TABLE t (x)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    const QString connection = FileConnectionString(path);
    const DatabaseTarget file = DatabaseTarget::fromConnectionString(connection);
    Connections::pooled(connection, nullptr);

    class Awaited final : public PasswordSource {
    public:
        QString passwordFor(const DatabaseTarget&) override {
            whileAwaited();
            return {};
        }
        std::function<void()> whileAwaited;
    } awaited;
    QStringList refused;
    awaited.whileAwaited = [&] {
        const QList<std::pair<const char*, std::function<void()>>> uses{
            {"pooled", [&] { Connections::pooled(connection, nullptr); }},
            {"open", [&] { Connections::open(file, nullptr, QStringLiteral("vad-test-other")); }},
            {"clone", [&] { Connections::clone(QStringLiteral("vad-test-server"), QStringLiteral("vad-test-copy")); }},
            {"runOnce", [&] { Connections::runOnce(file, nullptr); }}};
        for (const auto& [name, use] : uses) {
            try {
                use();
            } catch (const AppError& e) {
                if (e.number() == ErrorNumber::Refused)
                    refused << QString::fromLatin1(name);
            }
        }
    };
    // No server listens there: the opening fails after the password was asked.
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::Server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = 1;
    server.database = QStringLiteral("none");
    server.user = QStringLiteral("nobody");
    EXPECT_THROW(Connections::open(server, &awaited, QStringLiteral("vad-test-server")), AppError);
    EXPECT_EQ(refused, (QStringList{QStringLiteral("pooled"), QStringLiteral("open"), QStringLiteral("clone"),
                                    QStringLiteral("runOnce")}));
    Connections::close(QStringLiteral("vad-test-other"));
    Connections::close(QStringLiteral("vad-test-copy"));

    EXPECT_EQ(rowsOf(Connections::pooled(connection, nullptr)), 1);
    Connections::release(connection);
}

}  // namespace
