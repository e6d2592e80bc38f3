#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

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

}  // namespace
