/*
 * Tests how the engine reads its classification tables: whole lists, single levels, picker
 * searches, a node with what lies below it, and the product codes made from descriptions. Most
 * tests replace tblICPSPD with fifteen known rows and compare the IDs or the codes that come back,
 * so the IDs in the expectations refer to that small table. The industry list and the example data
 * are read against the reference rows instead. Some tests drop a table at their end to see which
 * source an error names, so nothing that reads the table may follow there.
 */
#include "tests/engine/queries/query_fixture.h"

#include <QSet>
#include <tuple>

namespace {

// The expected part of a four-field row: code, level and title are compared with fields 0, 2 and
// 3. Field 1 is left out and is checked separately where it matters.
struct Entry {
    const char* code;
    int level;
    const char* title;
};

// The fixture does not call arrange() by itself. A test that leaves it out works on the reference
// rows that the database starts with.
class ClassificationTest : public QueryTest {
protected:
    // A small classification in stored order, replacing the reference rows.
    void arrange() {
        exec("DELETE FROM tblICPSPD");
        // A nullptr stands for NULL, which is kept apart from an empty text: the SPD of row 12 is
        // "" and that of row 9 a single blank.
        struct Row {
            int id;
            const char* ocode;
            int digit;
            const char* otitle;
            const char* onote;
            const char* spd;
            const char* stitle;
        };
        // The rows are chosen for their edge cases. Rows 6, 10 and 14 are level-6 nodes that carry
        // a description of their own, with SPD 01. Row 9 has a blank SPD and row 12 an empty one,
        // so neither yields a product code. The title of row 10 has blanks around it, to show
        // which reads trim and which do not. Changing a row alters expectations throughout the
        // tests below.
        const QList<Row> rows{
            {1, "1", 1, "Consumption", nullptr, nullptr, nullptr},
            {2, "11", 2, "Households", nullptr, nullptr, nullptr},
            {3, "11.01", 3, "Food", nullptr, nullptr, nullptr},
            {4, "11.01.1", 4, "Food items", nullptr, nullptr, nullptr},
            {5, "11.01.11", 5, "Bread and cereals", nullptr, nullptr, nullptr},
            {6, "11.01.11.1", 6, "Rice", "Mama's rice note", "01", "Long rice"},
            {7, "11.01.11.1_02", 7, "Basmati", nullptr, "02", "Basmati rice"},
            {8, "11.01.11.1_03", 7, "Parboiled", nullptr, "03", "Parboiled rice"},
            {9, "11.01.11.2", 6, "Flours", nullptr, " ", nullptr},
            {10, "11.01.11.3", 6, "  Bread  ", nullptr, "01", "White bread"},
            {11, "11.01.11.3_02", 7, "Brown", nullptr, "02", "Brown bread"},
            {12, "11.01.11.3_03", 7, "Rye", nullptr, "", "Rye loaf"},
            {13, "11.02", 3, "Drinks", nullptr, nullptr, nullptr},
            {14, "11.02.11.1", 6, "Coffee", nullptr, "01", "Instant coffee"},
            {15, "11.02.11.1_02", 7, "Ground", nullptr, "02", "Ground coffee"},
        };
        // A null QVariant of type QString is bound as NULL; passing the null pointer through
        // fromUtf8 would give a string instead.
        auto text = [](const char* s) {
            return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType::fromType<QString>());
        };
        for (const Row& r : rows)
            exec("INSERT INTO tblICPSPD (ID, OCode, CCode, Digit, OTitle, ONote, CTitle, CNote, SPD, STitle) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)",
                 {r.id, text(r.ocode), QStringLiteral("C") + QString::number(r.id), r.digit, text(r.otitle),
                  text(r.onote), QStringLiteral("CT") + QString::number(r.id), text(r.spd), text(r.stitle)});
    }
    // A row without an ID comes out as 0, which is how the tests see the empty row that closes a
    // block. No row of arrange() has the ID 0.
    static QList<int> ids(const QueryResult& rows) {
        QList<int> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << (rows.cell(r, 0).isNull() ? 0 : rows.cell(r, 0).toInt());
        return out;
    }
    static QStringList column(const QueryResult& rows, int field) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.cell(r, field).toString();
        return out;
    }
    // The two ASSERT checks leave only this helper when they fail, which keeps the loop from
    // reading past the rows; the calling test goes on. The trace adds the row number to a failure.
    static void expectEntries(const QueryResult& rows, const QList<Entry>& expected) {
        ASSERT_EQ(rows.fieldCount(), 4);
        ASSERT_EQ(rows.rowCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rows.cell(r, 0).toString(), expected[r].code);
            EXPECT_EQ(rows.cell(r, 2).toInt(), expected[r].level);
            EXPECT_EQ(rows.cell(r, 3).toString(), expected[r].title);
        }
    }
};

TEST_P(ClassificationTest, AllInAnyCaseReadsTheWholeTableInStoredOrder) {
    arrange();
    for (const char* all : {"ALL", "All", "all"}) {
        // With mode 7, a picker mode, the word for the whole list still has to be taken as such in
        // any case and not searched for.
        const QueryResult rows = engine().GetCPI(all, "ICPSPD", 0, false, 7);
        ASSERT_EQ(rows.fieldCount(), 10);
        EXPECT_EQ(ids(rows), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    }
    const QueryResult rows = engine().GetCPI("All", "CPC", 0, false);
    // The fields come in the order ID, OCode, Digit, OTitle, ONote, CCode, CTitle, CNote, SPD,
    // STitle. The invalid QVariant in the eighth place marks a field that must be NULL. The row
    // compared has index 5, which is ID 6.
    const QVariantList expected{6,    "11.01.11.1", 6,          "Rice", "Mama's rice note",
                                "C6", "CT6",        QVariant(), "01",   "Long rice"};
    for (int f = 0; f < 10; ++f) {
        if (expected[f].isValid())
            EXPECT_EQ(rows.cell(5, f).toString(), expected[f].toString()) << f;
        else
            EXPECT_TRUE(rows.cell(5, f).isNull()) << f;
    }
}

TEST_P(ClassificationTest, ASearchTextOutsideAPickerIsIgnored) {
    arrange();
    // The searches in this class use modes 7, 8 and 9. With these other modes "rice" filters
    // nothing and all 15 rows come back.
    for (int mode : {0, 1, 6, 10})
        EXPECT_EQ(engine().GetCPI("rice", "ICPSPD", 0, false, mode).rowCount(), 15) << mode;
}

TEST_P(ClassificationTest, LevelsAloneOrMixedInFourTrimmedFields) {
    arrange();
    // The last argument decides between the levels up to the one given and that level alone: level
    // 3 gives 1, 11, 11.01 and 11.02 when mixed, and only the last two when alone.
    const QueryResult mixed = engine().GetCPI("All", "", 3, true);
    ASSERT_EQ(mixed.fieldCount(), 4);
    EXPECT_EQ(column(mixed, 0), QStringList({"1", "11", "11.01", "11.02"}));
    // Field 1 holds the CCode, which arrange() makes from the ID, so C13 shows that the fourth
    // entry is the row of 11.02.
    EXPECT_EQ(column(mixed, 1), QStringList({"C1", "C2", "C3", "C13"}));
    const QueryResult alone = engine().GetCPI("All", "", 3, false);
    EXPECT_EQ(column(alone, 0), QStringList({"11.01", "11.02"}));
    const QueryResult six = engine().GetCPI("All", "", 6, false);
    EXPECT_EQ(column(six, 0), QStringList({"11.01.11.1", "11.01.11.2", "11.01.11.3", "11.02.11.1"}));
    // The title is stored as Bread with two blanks on each side and comes back trimmed here, while
    // the list of level 7 below keeps the blanks.
    EXPECT_EQ(six.cell(2, 3).toString(), "Bread");
    EXPECT_EQ(six.cell(2, 2).toInt(), 6);
}

TEST_P(ClassificationTest, SpdListTurnsDescriptionsIntoProductCodes) {
    arrange();
    expectEntries(engine().GetCPI("ALL", "ICPSPD", 7, true), {{"1", 1, "Consumption"},
                                                              {"11", 2, "Households"},
                                                              {"11.01", 3, "Food"},
                                                              {"11.01.1", 4, "Food items"},
                                                              {"11.01.11", 5, "Bread and cereals"},
                                                              {"11.01.11.1", 6, "Rice"},
                                                              {"11.01.11.1_01", 7, "Long rice"},
                                                              {"11.01.11.1_02", 7, "Basmati rice"},
                                                              {"11.01.11.1_03", 7, "Parboiled rice"},
                                                              {"11.01.11.2", 6, "Flours"},
                                                              {"11.01.11.3", 6, "  Bread  "},
                                                              {"11.01.11.3_01", 7, "White bread"},
                                                              {"11.01.11.3_02", 7, "Brown bread"},
                                                              {"11.02", 3, "Drinks"},
                                                              {"11.02.11.1", 6, "Coffee"},
                                                              {"11.02.11.1_01", 7, "Instant coffee"},
                                                              {"11.02.11.1_02", 7, "Ground coffee"}});
    // Without the mixed levels only the seven descriptions are left, but their codes still need
    // the level-6 nodes, which are no longer in the list.
    const QueryResult products = engine().GetCPI("ALL", "ICPSPD", 7, false);
    expectEntries(products, {{"11.01.11.1_01", 7, "Long rice"},
                             {"11.01.11.1_02", 7, "Basmati rice"},
                             {"11.01.11.1_03", 7, "Parboiled rice"},
                             {"11.01.11.3_01", 7, "White bread"},
                             {"11.01.11.3_02", 7, "Brown bread"},
                             {"11.02.11.1_01", 7, "Instant coffee"},
                             {"11.02.11.1_02", 7, "Ground coffee"}});
    // Field 1 is empty for a description that stands on its node's row, and holds the CCode for
    // one with a row of its own.
    EXPECT_EQ(products.cell(0, 1).toString(), "");  // the node's own description
    EXPECT_EQ(products.cell(1, 1).toString(), "C7");
}

TEST_P(ClassificationTest, ADescriptionBeforeAnyNodeGetsAnEmptyPrefix) {
    exec("DELETE FROM tblICPSPD");
    // The second row is a level-5 node without a description. It yields no product, so once the
    // first is deleted the table has a row but the list has no entry.
    exec("INSERT INTO tblICPSPD (ID, OCode, Digit, SPD, STitle) VALUES (1, 'x', 7, '05', 'Lone'), (2, 'y', 5, NULL, "
         "NULL)");
    expectEntries(engine().GetCPI("ALL", "ICPSPD", 7, false), {{"_05", 7, "Lone"}});
    exec("DELETE FROM tblICPSPD WHERE ID = 1");
    const QueryResult none = engine().GetCPI("ALL", "ICPSPD", 7, false);
    // A list without entries is not isEmpty(), although its row count is 0. A search that finds
    // nothing, further down, does give isEmpty(), so a caller must not take one check for the
    // other.
    EXPECT_FALSE(none.isEmpty());
    EXPECT_EQ(none.rowCount(), 0);
}

// A picked description gives its own node's code and title, whatever stands above it in
// a list: found by its stored ID, the node the nearest level-6 entry before it.
TEST_P(ClassificationTest, APickedDescriptionGivesItsOwnNodesCode) {
    arrange();
    // ID 0 sorts before the other rows, so this description has no level-6 node above it.
    exec("INSERT INTO tblICPSPD (ID, OCode, Digit, SPD, STitle) VALUES (0, 'x', 7, '05', 'Lone')");
    const QList<std::tuple<QVariant, QString, QString>> cases{
        {6, "11.01.11.1_01", "Rice/Long rice"},
        {7, "11.01.11.1_02", "Rice/Basmati rice"},
        {11, "11.01.11.3_02", "  Bread  /Brown bread"},
        {15, "11.02.11.1_02", "Coffee/Ground coffee"},
        {12, "", ""},  // no SPD code
        {9, "", ""},   // a level-6 node without a description
        {5, "", ""},   // a level-5 node
        {0, "", ""},   // no level-6 node before it
        {99, "", ""},
        {QVariant(), "", ""},
    };
    // An entry that is no product gives an empty code and text, not an error, so the caller can
    // test the code.
    for (const auto& [id, code, desc] : cases) {
        const ClassificationPick picked = engine().productOfEntry(id);
        EXPECT_EQ(picked.code, code) << id.toString().toStdString();
        EXPECT_EQ(picked.desc, desc) << id.toString().toStdString();
    }
}

TEST_P(ClassificationTest, PickerSearchByCodeAndByWord) {
    arrange();
    EXPECT_EQ(ids(engine().GetCPI("11.01.11", "ICPSPD", 0, false, 7)), QList<int>({5, 6, 7, 8, 9, 10, 11, 12}));
    // A code typed with blanks around it is the code.
    for (int mode : {7, 8, 9})
        EXPECT_EQ(ids(engine().GetCPI(" 11.01.11 ", "ICPSPD", 0, false, mode)), QList<int>({5, 6, 7, 8, 9, 10, 11, 12}))
            << mode;
    // Beside a picker mode, level 3 chooses the form of four fields and does not filter: all eight
    // matches come back, though they are of levels 5 to 7. Row 5 is ID 10, its title trimmed.
    const QueryResult four = engine().GetCPI("11.01.11", "ICPSPD", 3, false, 9);
    ASSERT_EQ(four.fieldCount(), 4);
    EXPECT_EQ(four.rowCount(), 8);
    EXPECT_EQ(four.cell(5, 3).toString(), "Bread");
    // A quote is an ordinary character; case does not count.
    EXPECT_EQ(ids(engine().GetCPI("MAMA'S", "", 0, false, 7)), QList<int>({6}));
    // Row 15 has only Ground as its OTitle and is found through its STitle, Ground coffee.
    EXPECT_EQ(ids(engine().GetCPI("coffee", "", 0, false, 8)), QList<int>({14, 15}));
    // Typed wildcards keep their meaning.
    EXPECT_EQ(ids(engine().GetCPI("11.0_.11.1", "", 0, false, 7)), QList<int>({6, 7, 8, 14, 15}));
    // A backslash makes the next wildcard an ordinary character on both kinds.
    EXPECT_EQ(ids(engine().GetCPI("11.01.11.1\\_", "", 0, false, 7)), QList<int>({7, 8}));
    EXPECT_TRUE(engine().GetCPI("zzz", "", 0, false, 7).isEmpty());
    // The text is searched for as it was typed, quotes included. If any of it were read as SQL,
    // the condition '1'='1' would bring back rows.
    EXPECT_TRUE(engine().GetCPI("x' OR '1'='1", "", 0, false, 7).isEmpty());
}

TEST_P(ClassificationTest, ASingleDescriptionFoundShowsItsWholeNode) {
    arrange();
    const QueryResult block = engine().GetCPI("brown", "", 0, false, 9);
    // The word matches row 11 alone, a description at level 7. The result is widened to its node,
    // row 10, and the descriptions under it, rows 11 and 12, and an empty row closes the block,
    // seen here as 0.
    EXPECT_EQ(ids(block), QList<int>({10, 11, 12, 0}));
    ASSERT_EQ(block.fieldCount(), 10);
    // The closing row has the full ten fields with nothing in them, so code that goes through a
    // block by index can read it but must expect nulls.
    for (int f = 0; f < 10; ++f)
        EXPECT_TRUE(block.cell(3, f).isNull() || !block.cell(3, f).isValid());
    // The search for ground finds row 15 and shows the block of its node, row 14, in the same way.
    EXPECT_EQ(ids(engine().GetCPI("ground", "", 0, false, 7)), QList<int>({14, 15, 0}));
    // In the list of level 7 the block has no closing row, and row 12 is left out because its SPD
    // is empty. The node's own description, White bread, is there as _01.
    expectEntries(engine().GetCPI("brown", "", 7, true, 7), {{"11.01.11.3", 6, "  Bread  "},
                                                             {"11.01.11.3_01", 7, "White bread"},
                                                             {"11.01.11.3_02", 7, "Brown bread"}});
    // A single node found is no block.
    EXPECT_EQ(ids(engine().GetCPI("flours", "", 0, false, 7)), QList<int>({9}));
}

TEST_P(ClassificationTest, ByCodeGivesTheNodeAndEverythingBelowIt) {
    arrange();
    // Blanks around the code are dropped before the search, so this and the next call give the
    // same rows.
    EXPECT_EQ(ids(engine().GetCPIByCode(" 11.01.11.1 ")), QList<int>({6, 7, 8}));
    EXPECT_EQ(ids(engine().GetCPIByCode("11.01.11.1")), QList<int>({6, 7, 8}));
    // The node at level 3 brings the levels below it down to the descriptions, IDs 3 to 12, and
    // stops before 11.02.
    EXPECT_EQ(ids(engine().GetCPIByCode("11.01")), QList<int>({3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ids(engine().GetCPIByCode("11.02.11.1")), QList<int>({14, 15}));
    // A code of blanks only is no restriction and gives the whole table.
    EXPECT_EQ(engine().GetCPIByCode("  ").rowCount(), 15);
    EXPECT_EQ(engine().GetCPIByCode("11.01").fieldCount(), 10);
    EXPECT_TRUE(engine().GetCPIByCode("99").isEmpty());
    // With the table gone the read has to fail, and the error must name this method as its source.
    // This comes last because the other reads need the table.
    exec("DROP TABLE tblICPSPD");
    {
        const AppError e = raised([&] { engine().GetCPIByCode("11"); });
        EXPECT_EQ(e.source(), "GetCPIByCode, ZOREngine");
    }
}

// The ten-field rows by name: every field as the table stores it.
TEST_P(ClassificationTest, EntriesReadByFieldName) {
    arrange();
    // The range is rows 6, 7 and 8, so entries[0] is the node and entries[2] the second
    // description below it.
    const QList<ClassificationEntry> entries = ClassificationEntry::rowsOf(engine().GetCPIByCode("11.01.11.1"));
    ASSERT_EQ(entries.size(), 3);
    const ClassificationEntry& rice = entries[0];
    EXPECT_EQ(rice.ID.toInt(), 6);
    EXPECT_EQ(rice.OCode.toString(), "11.01.11.1");
    EXPECT_EQ(rice.Digit.toInt(), 6);
    EXPECT_EQ(rice.OTitle.toString(), "Rice");
    EXPECT_EQ(rice.ONote.toString(), "Mama's rice note");
    EXPECT_EQ(rice.CCode.toString(), "C6");
    EXPECT_EQ(rice.CTitle.toString(), "CT6");
    EXPECT_TRUE(rice.CNote.isNull());
    EXPECT_EQ(rice.SPD.toString(), "01");
    EXPECT_EQ(rice.STitle.toString(), "Long rice");
    EXPECT_EQ(entries[2].STitle.toString(), "Parboiled rice");
    EXPECT_TRUE(ClassificationEntry::rowsOf(engine().GetCPIByCode("99")).isEmpty());
}

TEST_P(ClassificationTest, IndustryListWholeOrSearched) {
    // The number is taken from the table itself, so the test does not depend on how many
    // industries the reference rows hold. The check above 0 keeps an empty table from passing.
    const int all = count("tblISIC");
    ASSERT_GT(all, 0);
    EXPECT_EQ(engine().GetSIC("All").rowCount(), all);
    EXPECT_EQ(engine().GetSIC("ALL").fieldCount(), 3);
    // The word is typed in capitals while the description is compared in any case, so the search
    // must not depend on case. It has to find exactly one industry.
    const QList<IndustryCode> bakery = IndustryCode::rowsOf(engine().GetSIC("BAKERY"));
    ASSERT_EQ(bakery.size(), 1);
    EXPECT_EQ(bakery[0].code1.toString(), "D");
    EXPECT_EQ(bakery[0].code.toString(), "1541");
    EXPECT_TRUE(bakery[0].description.toString().contains("bakery", Qt::CaseInsensitive));
    EXPECT_TRUE(engine().GetSIC("no such industry").isEmpty());
    // A lone quote is an ordinary search text that no description contains: it gives an empty
    // result and no SQL error.
    EXPECT_TRUE(engine().GetSIC("'").isEmpty());
    exec("DROP TABLE tblISIC");
    {
        const AppError e = raised([&] { engine().GetSIC("All"); });
        // This read names its source in another form than GetCPIByCode does, and the text is
        // compared whole.
        EXPECT_EQ(e.source(), "GetSIC Module");
    }
}

TEST_P(ClassificationTest, ProductCodesOfTheExampleAreCodesOfTheSpdList) {
    // arrange() is left out on purpose of the comparison: the codes of the example are held
    // against the reference classification, not against the fifteen rows.
    loadExample();
    QSet<QString> codes;
    // The list is read with its nodes mixed in, so the loop keeps only level 7; a node's code
    // would otherwise pass as a product code.
    const QueryResult spd = engine().GetCPI("ALL", "ICPSPD", 7, true);
    for (int r = 0; r < spd.rowCount(); ++r)
        if (spd.cell(r, 2).toInt() == 7)
            codes.insert(spd.cell(r, 0).toString());
    // IsProd leaves out the varieties, whose codes end in a letter and are not in the
    // classification.
    const QueryResult products = query("SELECT DISTINCT [Code] FROM tblProd WHERE IsProd = TRUE");
    // Without this check an example that loaded no products would pass, since the loop below would
    // have nothing to compare.
    ASSERT_GT(products.rowCount(), 0);
    for (int r = 0; r < products.rowCount(); ++r)
        EXPECT_TRUE(codes.contains(products.cell(r, 0).toString())) << products.cell(r, 0).toString().toStdString();
}

VAD_BOTH_KINDS(ClassificationTest);

}  // namespace
