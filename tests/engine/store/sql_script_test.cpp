/*
 * Checks the cutting of SQL text at GO lines and at semicolons, comparing the pieces with lists
 * worked out by hand.
 */
#include "engine/store/sql_script.h"

#include <gtest/gtest.h>

namespace {

struct BatchCase {
    // Ends up in the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    const char* script;
    QStringList batches;
};

class SplitBatches : public ::testing::TestWithParam<BatchCase> {};

TEST_P(SplitBatches, SplitsAtGoLines) {
    EXPECT_EQ(SqlScript::splitBatches(QString::fromUtf8(GetParam().script)), GetParam().batches);
}

// The line ends around a separator go with it, so "A\r\nGO\r\nB\r\nGO\r\n" gives A and B bare;
// those inside a batch stay.
INSTANTIATE_TEST_SUITE_P(Cases, SplitBatches,
                         ::testing::Values(BatchCase{"TwoBatches", "A\r\nGO\r\nB\r\nGO\r\n", {"A", "B"}},
                                           BatchCase{"LastBatchWithoutGo", "A\nGO\nB\n", {"A", "B"}},
                                           BatchCase{"GoWithBlanks", "A\n  GO  \nB", {"A", "B"}},
                                           BatchCase{
                                               "WordStartingWithGoStays", "A\nGOOD morning\nGO\n", {"A\nGOOD morning"}},
                                           BatchCase{"LowerCaseGoIsNoSeparator", "A\ngo\nB", {"A\ngo\nB"}},
                                           BatchCase{"EmptyBatchesDropped", "GO\n\nGO\nA", {"A"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitStatements, KeepsSemicolonsInsideQuotesAndDropsComments) {
    // The comment's semicolon splits nothing, the empty statement in ";;" is dropped, and the last
    // statement needs no semicolon.
    const QStringList s = SqlScript::splitStatements(QStringLiteral(
        "-- a comment; with a semicolon\nINSERT INTO t VALUES ('a;b', \"c;d\");\n\nSELECT 1;;  \nSELECT 'it''s'"));
    // A wrong count ends the test here, before s[2] could read past a shorter list.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("INSERT INTO t VALUES ('a;b', \"c;d\")"));
    EXPECT_EQ(s[1], QStringLiteral("SELECT 1"));
    EXPECT_EQ(s[2], QStringLiteral("SELECT 'it''s'"));
}

}  // namespace
