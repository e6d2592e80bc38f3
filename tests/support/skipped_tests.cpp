#include "tests/support/skipped_tests.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The messages of a result's skips, each on one line, without the traces of the test's
// scopes.
QStringList skipMessages(const ::testing::TestResult& result) {
    QStringList messages;
    for (int p = 0; p < result.total_part_count(); ++p) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(p);
        if (part.skipped())
            messages
                << QString::fromUtf8(part.message()).section(QStringLiteral("\nGoogle Test trace:"), 0, 0).simplified();
    }
    return messages;
}

}  // namespace

QList<SkippedTest> SkippedTests() {
    QList<SkippedTest> skipped;
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (!test.should_run() || !test.result()->Skipped())
                continue;
            // A skip in the suite's set-up skips each of its tests, and is kept with the suite.
            QStringList messages = skipMessages(*test.result());
            if (messages.isEmpty())
                messages = skipMessages(suite.ad_hoc_test_result());
            messages.removeAll(QString());
            const QString name = QString::fromUtf8(suite.name()) + QLatin1Char('.') + QString::fromUtf8(test.name());
            skipped.append({name, messages.isEmpty() ? QStringLiteral("no reason given") : messages.join("; ")});
        }
    }
    return skipped;
}

bool WriteSkipRecord() {
    const QString path = qEnvironmentVariable("VAD_SKIP_RECORD");
    if (path.isEmpty())
        return true;
    QByteArray lines;
    for (const SkippedTest& test : SkippedTests())
        lines += (test.name + QLatin1Char('\t') + test.reason + QLatin1Char('\n')).toUtf8();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size() && file.commit();
}
