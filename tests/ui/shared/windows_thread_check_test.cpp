// The test builds' check that the windows' thread runs no statement: a button whose
// click runs one there, on any connection of either kind, fails its test, and so does a
// window's loader that runs one there when a test calls it directly; the same read
// through the engine, which runs it beside the event loop, does not, nor a statement the
// test's own code makes between events.

#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "engine/store/native_sql.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/planted_window/planted_window.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <sqlite3.h>

namespace {

// The failures the check reports while call runs.
QStringList failuresWhile(const std::function<void()>& call) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        call();
    }
    QStringList failures;
    for (int i = 0; i < results.size(); ++i)
        failures << QString::fromUtf8(results.GetTestPartResult(i).message());
    return failures;
}

// The failures the check reports while a button runs read on its click.
QStringList failuresOfClick(const std::function<void()>& read) {
    QPushButton button(QStringLiteral("Read"));
    QObject::connect(&button, &QPushButton::clicked, read);
    button.show();
    return failuresWhile([&] { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); });
}

class WindowsThreadCheckTest : public DbTest {};

class WindowsThreadPlantedTest : public WindowsThreadCheckTest {};

// The statement planted in a click, on each way to the database the program has.
struct PlantedRead {
    const char* way;
    void (*read)(const EngineContext& ctx, const QString& sql);
};

const PlantedRead plantedReads[] = {
    {"Qt SQL on the working connection",
     [](const EngineContext& ctx, const QString& sql) {
         QSqlQuery(Connections::pooled(ctx.connString, nullptr)).exec(sql);
     }},
    {"Qt SQL on a connection of its own",
     [](const EngineContext& ctx, const QString& sql) {
         const QString name = QStringLiteral("planted");
         {
             QSqlDatabase db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, name);
             QSqlQuery(db).exec(sql);
         }
         Connections::close(name);
     }},
    {"the database's C library on the working connection",
     [](const EngineContext& ctx, const QString& sql) {
         const SqlDialect& dialect =
             SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
         nativeRead(Connections::pooled(ctx.connString, nullptr), dialect, {sql, {}}, [](const NativeRow&) {});
     }},
    {"the engine's statement with no host to wait through",
     [](const EngineContext& ctx, const QString& sql) {
         const SqlDialect& dialect =
             SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
         execStatement(Connections::pooled(ctx.connString, nullptr), dialect, {sql, {}});
     }},
};

TEST_P(WindowsThreadPlantedTest, AStatementRunOnTheWindowsThreadByAClickFailsTheTest) {
    loadExample();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM tblEst");
    for (const PlantedRead& planted : plantedReads) {
        SCOPED_TRACE(planted.way);
        const QStringList failures = failuresOfClick([&] { planted.read(ctx, sql); });
        ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(failures[0].contains(QStringLiteral("ran on the windows' thread")));
        EXPECT_TRUE(failures[0].contains(sql)) << failures[0].toStdString();
    }
}

// A window's loader that a test calls directly, outside any event, and that reads on the
// windows' thread itself (the planted window, which the link counts as the windows'
// code): the check hears it from the frames of the stack. The same read made by the
// test's own code is the test's.
const QString plantedSql = QStringLiteral("SELECT COUNT(*) FROM tblEst");

void expectToldFromAWindow(const EngineContext& ctx, const PlantedRead& planted) {
    PlantedWindow window([&] { planted.read(ctx, plantedSql); });
    const QStringList failures = failuresWhile([&] { window.load(); });
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        failures[0].contains(QStringLiteral("ran on the windows' thread from the windows' code outside an event")))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(plantedSql)) << failures[0].toStdString();
    EXPECT_TRUE(window.loaded());
}

TEST_P(WindowsThreadPlantedTest, AWindowsLoaderCalledDirectlyReadingWithQtSqlFailsTheTest) {
    loadExample();
    expectToldFromAWindow(ctx, plantedReads[0]);
}

TEST_P(WindowsThreadPlantedTest, AWindowsLoaderCalledDirectlyReadingOnAConnectionOfItsOwnFailsTheTest) {
    loadExample();
    expectToldFromAWindow(ctx, plantedReads[1]);
}

TEST_P(WindowsThreadPlantedTest, AWindowsLoaderCalledDirectlyReadingWithTheCLibraryFailsTheTest) {
    loadExample();
    expectToldFromAWindow(ctx, plantedReads[2]);
}

TEST_P(WindowsThreadPlantedTest, AWindowsLoaderCalledDirectlyReadingThroughTheEngineWithNoHostFailsTheTest) {
    loadExample();
    expectToldFromAWindow(ctx, plantedReads[3]);
}

TEST_P(WindowsThreadCheckTest, TheSameReadsMadeByTheTestsOwnCodeAreItsOwn) {
    loadExample();
    for (const PlantedRead& planted : plantedReads) {
        SCOPED_TRACE(planted.way);
        const QStringList failures = failuresWhile([&] { planted.read(ctx, plantedSql); });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }
}

// A statement begun before the event whose next row the event reads waits on the file or
// the server there as its beginning did.
TEST_P(WindowsThreadPlantedTest, TheNextRowOfAStatementBegunBeforeFailsTheTest) {
    loadExample();
    const QString sql = QStringLiteral("SELECT EstSN FROM tblEst");
    QSqlQuery query(Connections::pooled(ctx.connString, nullptr));
    query.setForwardOnly(true);
    ASSERT_TRUE(query.exec(sql));
    ASSERT_TRUE(query.next());
    const QStringList failures = failuresOfClick([&] {
        while (query.next()) {
        }
    });
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("ran on the windows' thread")));
    EXPECT_TRUE(failures[0].contains(isPg() ? QStringLiteral("PQgetResult") : QStringLiteral("the next row of ") + sql))
        << failures[0].toStdString();
}

TEST_P(WindowsThreadCheckTest, TheSameReadThroughTheEngineRunsBesideAndPasses) {
    loadExample();
    QList<QDate> dates;
    const QStringList failures = failuresOfClick([&] { dates = EnginePart<OutletWeightStore>(ctx).GetWeightDate(); });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dates.isEmpty());
}

// A copy of a database file's pages (the archive's and compaction's way) waits on the
// files as a statement does, and is held to the same rule.
TEST(WindowsThreadPlantedCopy, ACopyOfADatabasesPagesOnTheWindowsThreadFailsTheTest) {
    sqlite3 *from = nullptr, *to = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &from), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(":memory:", &to), SQLITE_OK);
    const QStringList failures = failuresOfClick([&] {
        if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
    });
    sqlite3_close(to);
    sqlite3_close(from);
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("ran on the windows' thread")));
    EXPECT_TRUE(failures[0].contains(QStringLiteral("backup"))) << failures[0].toStdString();
}

VAD_BOTH_KINDS(WindowsThreadCheckTest);
VAD_BOTH_KINDS(WindowsThreadPlantedTest);

}  // namespace
