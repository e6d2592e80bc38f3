#include "tests/support/lock_order_check.h"
#include "tests/support/pg_test_server.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The program's temporary folder lies in the runtime folder: one of the run's own.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PgTestEnvironment);
    ::testing::AddGlobalTestEnvironment(new LockOrderCheck);
    return OnceLeftAloneEnded(TestProgramStatus(RUN_ALL_TESTS()));
}
