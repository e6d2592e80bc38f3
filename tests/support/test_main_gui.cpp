#include "tests/support/pg_test_server.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Screens run offscreen; per-user files (the error log, settings) go to test folders.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PgTestEnvironment);
    return RUN_ALL_TESTS();
}
