#include "tests/support/pg_test_server.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));
    // The per-user folders (error log, settings) of a test run are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PgTestEnvironment);
    return RUN_ALL_TESTS();
}
