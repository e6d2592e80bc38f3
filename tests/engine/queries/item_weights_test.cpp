#include "tests/engine/queries/query_fixture.h"

namespace {

class ItemWeightsTest : public QueryTest {
protected:
    // The sheet of the areas A1 and A2 with two items, a row without code and the spare row.
    QList<QVariantList> sheet() const {
        return {{"COICOP Code", "Level", "Description", "A1", "A2"},
                {"01.1.1", 6, "Rice", 10, "20"},
                {"", 6, "no code", 99, 99},
                {"01.1.2", "6", "Flour", 5, ""},
                {"01.1.3", 6, "Bread", "n/a", QVariant()},
                {"ignored", 6, "spare row", 1, 1}};
    }
    QueryResult stored() {
        return query("SELECT ItemCode, ItemDesc, ItemLevel, Area, Weight FROM tblItemWeight ORDER BY Area, ItemCode");
    }
};

TEST_P(ItemWeightsTest, SheetBecomesOneRowPerItemAndArea) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    const int yieldsBefore = host.yields;
    EXPECT_TRUE(engine().SaveItemWeight(sheet()));
    EXPECT_EQ(host.yields - yieldsBefore, 2 + 2 * 4);  // once per area, once per row of each
    const QueryResult rows = stored();
    ASSERT_EQ(rows.rowCount(), 6);
    struct Expected {
        const char* code;
        const char* desc;
        const char* area;
        QVariant weight;
    };
    const QList<Expected> expected{{"01.1.1", "Rice", "A1", 10.0},        {"01.1.2", "Flour", "A1", 5.0},
                                   {"01.1.3", "Bread", "A1", 0.0},        {"01.1.1", "Rice", "A2", 20.0},
                                   {"01.1.2", "Flour", "A2", QVariant()}, {"01.1.3", "Bread", "A2", QVariant()}};
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.at(0, r).toString(), expected[r].code);
        EXPECT_EQ(rows.at(1, r).toString(), expected[r].desc);
        EXPECT_EQ(rows.at(2, r).toInt(), 6);
        EXPECT_EQ(rows.at(3, r).toString(), expected[r].area);
        if (expected[r].weight.isValid())
            EXPECT_DOUBLE_EQ(rows.at(4, r).toDouble(), expected[r].weight.toDouble());
        else
            EXPECT_TRUE(rows.at(4, r).isNull());
    }
}

TEST_P(ItemWeightsTest, SheetWithoutAreasEmptiesTheTable) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    EXPECT_TRUE(engine().SaveItemWeight({{"COICOP-ICP", "Level", "Description"}, {"01.1.1", 6, "Rice"}, {}}));
    EXPECT_EQ(count("tblItemWeight"), 0);
}

TEST_P(ItemWeightsTest, ALevelThatIsNoNumberKeepsTheOldTable) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    QList<QVariantList> bad = sheet();
    bad[3][1] = "six";
    {
        const AppError e = raised([&] { engine().SaveItemWeight(bad); });
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "SaveItemWeight, ZOREngine");
    }
    EXPECT_EQ(count("tblItemWeight"), 1);
    EXPECT_EQ(count("tblItemWeight", "ItemCode = 'old'"), 1);
}

TEST_P(ItemWeightsTest, ReadsAllAreasOrOne) {
    EXPECT_TRUE(engine().GetItemWeight().isEmpty());
    ASSERT_TRUE(engine().SaveItemWeight(sheet()));
    const QueryResult all = engine().GetItemWeight();
    ASSERT_EQ(all.fieldCount(), 5);
    EXPECT_EQ(all.rowCount(), 6);
    const QueryResult a2 = engine().GetItemWeight("A2");
    ASSERT_EQ(a2.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(a2.at(3, r).toString(), "A2");
    EXPECT_TRUE(engine().GetItemWeight("A3' OR '1'='1").isEmpty());
}

TEST_P(ItemWeightsTest, SaveWeightByItemChangesOnlyThatItemInThatArea) {
    ASSERT_TRUE(engine().SaveItemWeight(sheet()));
    EXPECT_TRUE(engine().SaveWeightByItem("01.1.1", "A2", 33.5));
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '01.1.1' AND Area = 'A2'").toDouble(),
                     33.5);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '01.1.1' AND Area = 'A1'").toDouble(),
                     10.0);
    EXPECT_TRUE(engine().SaveWeightByItem("09.9.9", "A2", 1.0));
    EXPECT_EQ(count("tblItemWeight"), 6);
}

VAD_BOTH_KINDS(ItemWeightsTest);

class VarietyCodesTest : public QueryTest {};

TEST_P(VarietyCodesTest, ListOfOneProduct) {
    EXPECT_TRUE(engine().GetVCodeFromDB("11.01.11.1_01").isEmpty());
    ASSERT_TRUE(engine().SaveVCodeToDB({"11.01.11.1_01b", "11.01.11.1_01a"}, {"Brown", "Mama's white"}, "11.01.11.1_01",
                                       {true, false}));
    ASSERT_TRUE(engine().SaveVCodeToDB({"11.01.11.2_01a"}, {"Other"}, "11.01.11.2_01", {true}));
    const QueryResult rows = engine().GetVCodeFromDB("11.01.11.1_01");
    ASSERT_EQ(rows.fieldCount(), 3);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.at(0, 0).toString(), "11.01.11.1_01a");
    EXPECT_EQ(rows.at(1, 0).toString(), "Mama's white");
    EXPECT_FALSE(rows.at(2, 0).toBool());
    EXPECT_EQ(rows.at(0, 1).toString(), "11.01.11.1_01b");
    EXPECT_TRUE(rows.at(2, 1).toBool());
}

TEST_P(VarietyCodesTest, SavingReplacesTheWholeList) {
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01b", "P_01c"}, {"a", "b", "c"}, "P_01", {true, true, true}));
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01c"}, {"a", "c"}, "P_01", {true, true}));
    const QueryResult rows = engine().GetVCodeFromDB("P_01");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.at(0, 1).toString(), "P_01c");
    EXPECT_TRUE(engine().SaveVCodeToDB({}, {}, "P_01", {}));
    EXPECT_TRUE(engine().GetVCodeFromDB("P_01").isEmpty());
}

TEST_P(VarietyCodesTest, OnlyATrueFlagIsStoredAsActive) {
    const QVariantList flags{true, false, QVariant(), "yes", 0, -1, "True"};
    QVariantList codes, descs;
    for (int i = 0; i < flags.size(); ++i) {
        codes << QStringLiteral("P_01%1").arg(QChar('a' + i));
        descs << QString();
    }
    ASSERT_TRUE(engine().SaveVCodeToDB(codes, descs, "P_01", flags));
    const QueryResult rows = engine().GetVCodeFromDB("P_01");
    ASSERT_EQ(rows.rowCount(), flags.size());
    const QList<bool> expected{true, false, false, false, false, true, true};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows.at(2, i).toBool(), expected[i]) << i;
}

TEST_P(VarietyCodesTest, AFailedSaveKeepsTheOldList) {
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01b"}, {"a", "b"}, "P_01", {true, true}));
    failOn("tblCountryVCode", "INSERT");
    {
        const AppError e = raised([&] { engine().SaveVCodeToDB({"P_01c"}, {"c"}, "P_01", {true}); });
        EXPECT_EQ(e.source(), "SaveVCodeToDb, ZOREngine");
    }
    EXPECT_EQ(engine().GetVCodeFromDB("P_01").rowCount(), 2);
}

TEST_P(VarietyCodesTest, CodeInUseByAnyOutlet) {
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 2);
    addProd(1, "P_01", true);
    addProd(2, "P_01", true);
    addProd(2, "P_01a", false);
    EXPECT_TRUE(engine().ChkVCodeInUse("P_01a"));
    EXPECT_TRUE(engine().ChkVCodeInUse("P_01"));
    EXPECT_FALSE(engine().ChkVCodeInUse("P_01b"));
    EXPECT_FALSE(engine().ChkVCodeInUse("P_01a' OR '1'='1"));
    exec("DROP TABLE tblProd");
    {
        const AppError e = raised([&] { engine().ChkVCodeInUse("P_01"); });
        EXPECT_EQ(e.source(), "ChkVCodeInUser,ZOREngine");
    }
}

VAD_BOTH_KINDS(VarietyCodesTest);

}  // namespace
