/*
 * Checks how a price series is built from query rows and how its change texts meet the threshold,
 * without a database or a window. PriceRows makes a result in memory, BuildPriceHistoryRows picks
 * one code's observations out of it, and the tests compare the change texts, marks and dates that
 * come back. The last test covers the threshold functions, which work on texts alone.
 */
#include "engine/store/query_result.h"
#include "ui/prices/price_history_rows.h"

#include <gtest/gtest.h>

namespace {

// GetProdAndPrice's rows for the given (code, price, flag, note), one a month from
// January 2004, with the closing spare row.
QueryResult PriceRows(const QList<std::tuple<QString, QVariant, QString, QString>>& prices) {
    // The cell numbers filled below are positions in this list: 1 Code, 7 Date, 8 Value1, 13
    // Value1_Flag, 14 Value2_Flag. Reordering the names means changing them too.
    QueryResult rows(QStringList{"EstSN", "Code", "ProdSN", "Group", "IsProd", "Desc", "Unit", "Date", "Value1",
                                 "Excl_imputation", "Last_Updated", "EstName", "EstID", "Value1_Flag", "Value2_Flag"},
                     int(prices.size()) + 1);
    for (int r = 0; r < prices.size(); ++r) {
        const auto& [code, price, flag, note] = prices.at(r);
        rows.cell(r, 1) = code;
        rows.cell(r, 7) = QDate(2004, 1, 1).addMonths(r);
        rows.cell(r, 8) = price;
        rows.cell(r, 13) = flag;
        rows.cell(r, 14) = note;
    }
    return rows;
}

QStringList Changes(const QList<PriceHistoryRow>& rows) {
    QStringList changes;
    for (const PriceHistoryRow& row : rows)
        changes << row.change;
    return changes;
}

const QString A = QStringLiteral("01.1_01a");

TEST(PriceHistoryRows, ChangesAreRatiosToThePreviousObservation) {
    EXPECT_EQ(Changes(BuildPriceHistoryRows(PriceRows({{A, 10.0, {}, {}}, {A, 12.0, {}, {}}}), A)),
              QStringList({"n.a.", "0.2"}));
    EXPECT_EQ(Changes(BuildPriceHistoryRows(PriceRows({{A, 19.0, {}, {}}, {A, 20.0, {}, {}}}), A)),
              QStringList({"n.a.", "0.0526315789473684"}));
    // A zero price breaks the chain on both sides: it has no change itself, and the 12 after it is
    // not compared with the 10 further back, which would give 0.2.
    EXPECT_EQ(Changes(BuildPriceHistoryRows(PriceRows({{A, 10.0, {}, {}}, {A, 0.0, {}, {}}, {A, 12.0, {}, {}}}), A)),
              QStringList({"n.a.", "n.a.", "n.a."}));
    EXPECT_EQ(Changes(BuildPriceHistoryRows(PriceRows({{A, 20.0, {}, {}}, {A, 15.0, {}, {}}}), A)),
              QStringList({"n.a.", "-0.25"}));
    EXPECT_EQ(Changes(BuildPriceHistoryRows(PriceRows({{A, 20.0, {}, {}}, {A, QVariant(), {}, {}}}), A)),
              QStringList({"n.a.", "n.a."}));
}

TEST(PriceHistoryRows, OnlyTheTrimmedCodeWithItsCaseMatches) {
    const QueryResult rows = PriceRows({{"01.1_01", 5.0, {}, {}},
                                        {" " + A + " ", 10.0, "Imputed", "checked"},
                                        {A, 11.0, {}, " "},
                                        {A.toUpper(), 12.0, {}, {}}});
    const QList<PriceHistoryRow> history = BuildPriceHistoryRows(rows, A);
    ASSERT_EQ(history.size(), 2);
    // 11 / 10 - 1 = 0.1: the padded code belongs to the series and serves as the previous
    // observation.
    EXPECT_EQ(Changes(history), QStringList({"n.a.", "0.1"}));
    EXPECT_TRUE(history[0].imputed);
    EXPECT_TRUE(history[0].hasNote);
    EXPECT_FALSE(history[1].imputed);
    // A note of blanks only counts as no note.
    EXPECT_FALSE(history[1].hasNote);
    EXPECT_EQ(toDate(history[1].date), QDate(2004, 3, 1));
}

TEST(PriceHistoryRows, TheThresholdReadsBackTheChangeText) {
    EXPECT_EQ(PriceChangeThresholdText(QString()), "0.20");
    EXPECT_EQ(PriceChangeThresholdText("0.1"), "0.1");
    EXPECT_DOUBLE_EQ(PriceChangeThreshold("0.20"), 0.2);
    EXPECT_DOUBLE_EQ(PriceChangeThreshold("high"), 0);
    // 12 / 10 - 1 is a hair below 0.2 as a double; its text reads back as 0.2.
    EXPECT_EQ(ChangeReachesThreshold("0.2", 0.2), true);
    EXPECT_EQ(ChangeReachesThreshold("-0.25", 0.2), true);
    EXPECT_EQ(ChangeReachesThreshold("0.1", 0.2), false);
    // "high" reads as 0, so every numeric change reaches it.
    EXPECT_EQ(ChangeReachesThreshold("0.01", PriceChangeThreshold("high")), true);
    EXPECT_EQ(ChangeReachesThreshold("n.a.", 0.2), std::nullopt);
    EXPECT_EQ(ChangeReachesThreshold("x", 0.2), std::nullopt);
}

}  // namespace
