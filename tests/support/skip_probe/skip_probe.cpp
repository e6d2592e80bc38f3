// The program the skip rule's test runs without a PostgreSQL server: a database case
// that fails on purpose beside a PostgreSQL case that skips, and a case that skips for a
// reason of its own. Never run by the suite.
#include "tests/support/pg_test_server.h"

#include <gtest/gtest.h>

TEST(SkipProbe, FailsOnPurpose) { ADD_FAILURE() << "the failure the skip rule must not hide"; }

TEST(SkipProbe, PassesOnSQLite) { SUCCEED(); }

TEST(SkipProbe, NeedsPostgreSQL) {
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
}

TEST(SkipProbe, SkipsForAReasonOfItsOwn) { GTEST_SKIP() << "the reason the run must name"; }
