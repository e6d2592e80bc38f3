// The test builds' check that the windows' thread runs no statement: a button whose
// click runs one on the working connection there fails its test; the same read through
// the engine, which runs it beside the event loop, does not.

#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest-spi.h>

namespace {

class WindowsThreadCheckTest : public DbTest {
protected:
    // The failures the check reports while a button runs read on its click.
    QStringList failuresOfClick(const std::function<void()>& read) {
        QPushButton button(QStringLiteral("Read"));
        QObject::connect(&button, &QPushButton::clicked, read);
        button.show();
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        }
        QStringList failures;
        for (int i = 0; i < results.size(); ++i)
            failures << QString::fromUtf8(results.GetTestPartResult(i).message());
        return failures;
    }
};

// The check hears the statements of SQLite; the windows are the same on both kinds.
class WindowsThreadPlantedTest : public WindowsThreadCheckTest {};

TEST_P(WindowsThreadPlantedTest, AStatementRunOnTheWindowsThreadByAClickFailsTheTest) {
    loadExample();
    const QStringList failures = failuresOfClick([&] {
        QSqlQuery planted(Connections::pooled(ctx.connString, nullptr));
        planted.exec(QStringLiteral("SELECT COUNT(*) FROM tblEst"));
    });
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("ran on the windows' thread")));
    EXPECT_TRUE(failures[0].contains(QStringLiteral("SELECT COUNT(*) FROM tblEst"))) << failures[0].toStdString();
}

TEST_P(WindowsThreadCheckTest, TheSameReadThroughTheEngineRunsBesideAndPasses) {
    loadExample();
    QList<QDate> dates;
    const QStringList failures = failuresOfClick([&] { dates = EnginePart<OutletWeightStore>(ctx).GetWeightDate(); });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dates.isEmpty());
}

VAD_BOTH_KINDS(WindowsThreadCheckTest);
INSTANTIATE_TEST_SUITE_P(File, WindowsThreadPlantedTest, ::testing::Values(DbKind::SQLite), dbKindName);

}  // namespace
