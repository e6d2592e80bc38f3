/*
 * Checks GetEst, which finds outlets by a search type and a key word, and the smaller lookups
 * GetOutletList, GetEstStatus and GetIndustryCode. Most tests call arrange first and then
 * translate the serial numbers found back to outlet numbers 1 to 5. Results of GetEst that are not
 * empty end in a spare row without values, which the tests have to leave out when counting; the
 * outlet list has none.
 */
#include "tests/engine/store/outlet_fixture.h"

#include <QSet>

namespace {

class OutletSearchTest : public OutletFixture {
protected:
    // Five outlets whose texts tell the search types apart; sn[i] is the serial number of outlet i + 1.
    void arrange() {
        struct Row {
            const char *id, *name, *area, *district, *region, *collector;
        };
        // The rows mix upper and lower case, and hold a quote, a percent sign and an underscore,
        // so that matching by case, by wildcard and by plain text give different results.
        const Row rows[] = {{"A-01", "Alpha Market", "AR01", "Central", "North", "Kamati"},
                            {"a-02", "Mama Rosa's Grocery", "AR01", "Harbour", "South", "O'Brien"},
                            {"B-03", "beta 100% Fresh", "AR02", "Central", "North", "Shilongo"},
                            {"C_04", "Corner_Shop", "AR03", "Hill", "South", "Nangolo"},
                            {"D-05", "delta Stores", "AR12", "Harbour", "Northeast", "Kamati"}};
        // Serial numbers are appended in row order, so arrange may run only once in a test.
        for (const Row& r : rows)
            sn << addOutlet({{"EstID", r.id},
                             {"EstName", r.name},
                             {"EstSICcode", r.area},
                             {"Dist", r.district},
                             {"GeographicCode", r.region},
                             {"LastName", r.collector},
                             {"EstStatus", 5}});
    }
    // The serial numbers of the outlets found, by outlet number (1 to 5).
    QSet<int> found(const QueryResult& result) {
        QSet<int> outlets;
        // Stops before the spare row. A serial number that is not in sn gives -1 + 1 = 0, which no
        // expected set holds, so a stray outlet fails the comparison.
        for (int r = 0; r + 1 < result.rowCount(); ++r)
            outlets << int(sn.indexOf(result.cell(r, 0).toInt())) + 1;
        return outlets;
    }
    QList<int> sn;
};

TEST_P(OutletSearchTest, EachSearchTypeFindsItsOutlets) {
    arrange();
    struct Case {
        int type;
        // Passed to GetEst as it stands, blanks and wildcards included.
        const char* keyWord;
        QSet<int> outlets;  // empty: the result is Empty
    };
    // Type 1 wants the whole ID, ignoring case and wildcards. Type 2 looks inside the name, where
    // % and _ are wildcards unless a backslash stands before them: "r_S" also matches "res" in
    // Fresh and Stores, "r\_s" only Corner_Shop. Types 3 and 8 look inside the area, 7 the region,
    // 10 the district and 11 the collector. Type 4 takes a serial number. Type 6 takes up to six
    // first letters of the name, so "ABCDEF" finds four outlets and "ABCDEFG" none. Type 9 finds
    // all, whatever the key word.
    const Case cases[] = {
        {1, "A-01", {1}},
        {1, "a-01", {1}},
        {1, "A-0", {}},
        {1, "A%", {}},
        {2, "rosa's", {2}},
        {2, "100%", {3}},
        {2, "%", {1, 2, 3, 4, 5}},
        {2, "r_S", {2, 3, 4, 5}},
        {2, "r\\_s", {4}},
        {2, "0\\%", {3}},
        {2, "0\\% ", {3}},
        {2, "1\\%", {}},
        {2, "'; DROP TABLE tblEst; --", {}},
        {3, "r1", {5}},
        {3, "ar0", {1, 2, 3, 4}},
        {8, "r1", {5}},
        {8, "ar0", {1, 2, 3, 4}},
        {4, "3", {3}},
        {4, " 2 ", {2}},
        {4, "77", {}},
        {6, "AB", {1, 3}},
        {6, "md", {2, 5}},
        {6, " c ", {4}},
        {6, "ABCDEFG", {}},
        {6, "ABCDEF", {1, 3, 4, 5}},
        {7, "orth", {1, 3, 5}},
        {7, "south", {2, 4}},
        {9, "none", {1, 2, 3, 4, 5}},
        {9, "", {1, 2, 3, 4, 5}},
        {10, "harb", {2, 5}},
        {10, "_", {1, 2, 3, 4, 5}},
        {11, "o'b", {2}},
        {11, "kamati", {1, 5}},
    };
    for (const Case& c : cases) {
        const QueryResult result = engine().GetEst(c.type, QString::fromUtf8(c.keyWord));
        if (c.outlets.isEmpty()) {
            EXPECT_TRUE(result.isEmpty()) << c.type << " " << c.keyWord;
            continue;
        }
        ASSERT_FALSE(result.isEmpty()) << c.type << " " << c.keyWord;
        EXPECT_EQ(found(result), c.outlets) << c.type << " " << c.keyWord;
        // The set hides an outlet listed twice; the row count, outlets plus the spare row, does
        // not.
        EXPECT_EQ(result.rowCount(), c.outlets.size() + 1) << c.type << " " << c.keyWord;
    }
    // The key word holding a DROP TABLE was searched for as text, and the table still has its
    // rows.
    EXPECT_EQ(count("tblEst"), 5);
}

TEST_P(OutletSearchTest, AnEmptyKeyWordFindsNothingWithoutAQuery) {
    arrange();
    // Type 9 is left out because it finds every outlet even with an empty key word.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11})
        EXPECT_TRUE(engine().GetEst(type, QString()).isEmpty()) << type;
}

TEST_P(OutletSearchTest, RefusesUnknownTypesAndBlankInitials) {
    arrange();
    struct Case {
        int type;
        const char* keyWord;
        int number;
    };
    // Types run from 1 to 11, so 0 and 12 lie just outside. Three blanks are not an empty key
    // word: as initials they are refused, where an empty one finds nothing.
    const Case cases[] = {{0, "x", ErrorNumber::InvalidArgument},
                          {12, "x", ErrorNumber::InvalidArgument},
                          {6, "   ", ErrorNumber::InvalidArgument},
                          {4, "1 OR 1=1", ErrorNumber::TypeMismatch}};
    for (const Case& c : cases) {
        const AppError error = raised([&] { engine().GetEst(c.type, QString::fromUtf8(c.keyWord)); });
        EXPECT_EQ(error.number(), c.number) << c.type;
        EXPECT_EQ(error.source(), QStringLiteral("GetEst, ZOREngine")) << c.type;
    }
}

TEST_P(OutletSearchTest, OutletResultHasItsFieldsAndASpareRow) {
    EXPECT_TRUE(engine().GetEst(9, "none").isEmpty());  // an empty register
    const QDateTime updated(QDate(2023, 11, 2), QTime(9, 15, 0));
    const int one =
        addOutlet({{"EstID", "O-1"},     {"EstName", "Name"},       {"EstSICcode", "AR01"}, {"EstSICdesc", "Capital"},
                   {"FirstName", "Ann"}, {"LastName", "Collector"}, {"Addr1", "a1"},        {"Addr2", "a2"},
                   {"Addr3", "a3"},      {"Dist", "Dist"},          {"Prov", "Prov"},       {"ZipCode", "9000"},
                   {"Phone", "p"},       {"CellPhone", "c"},        {"Fax", "f"},           {"Email", "e@x"},
                   {"WNO", "w"},         {"EstStatus", 5},          {"Country", "Namibia"}, {"Updated", updated},
                   {"User", "usr"},      {"User_Machine", "pc"},    {"SampleGroup", 2},     {"GeographicCode", "North"},
                   {"EstNote", "a note"}});
    const QueryResult r = engine().GetEst(9, "none");
    ASSERT_EQ(r.fieldCount(), 31);
    ASSERT_EQ(r.rowCount(), 2);
    // Field 0 is the serial number and the ID comes only at 28. The fields missing from this list
    // are checked below: 24 as a date and time, 4 to 7 and 22 as having no value. Comparing as
    // text keeps the check independent of the number type the database returns.
    const QList<std::pair<int, QVariant>> expected = {
        {0, one},   {1, "Name"}, {2, "AR01"},   {3, "Capital"}, {8, "Ann"},      {9, "Collector"}, {10, "a1"},
        {11, "a2"}, {12, "a3"},  {13, "Dist"},  {14, "Prov"},   {15, "9000"},    {16, "p"},        {17, "c"},
        {18, "f"},  {19, "e@x"}, {20, "w"},     {21, 5},        {23, "Namibia"}, {25, "usr"},      {26, "pc"},
        {27, 2},    {28, "O-1"}, {29, "North"}, {30, "a note"}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(r.cell(0, field).toString(), value.toString()) << field;
    EXPECT_EQ(toDateTime(r.cell(0, 24)), updated);
    for (int field : {4, 5, 6, 7, 22})
        EXPECT_FALSE(r.cell(0, field).isValid()) << field;
    // Row 1 is the spare row.
    for (int field = 0; field < 31; ++field)
        EXPECT_FALSE(r.cell(1, field).isValid()) << field;
}

TEST_P(OutletSearchTest, AreaStratumPairsOutletsWithTheirWeightRows) {
    arrange();
    // The first outlet's later weight goes in first, so the expected order can come only from
    // sorting by date. The third outlet has a weight too, but in area AR02, and must stay out.
    exec("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, 10, 9), (?, ?, 11, 8), (?, "
         "?, 20, 19), "
         "(?, ?, 30, 29)",
         {sn[0], QDate(2001, 1, 1), sn[0], QDate(2000, 1, 1), sn[1], QDate(2000, 1, 1), sn[2], QDate(2000, 1, 1)});

    const QueryResult r = engine().GetEst(5, "AR01");
    ASSERT_EQ(r.fieldCount(), 10);
    // Two weights of the first outlet, one of the second, and the spare row.
    ASSERT_EQ(r.rowCount(), 4);
    const QList<QList<QVariant>> rows = {{sn[0], "Alpha Market", "AR01", "A-01", QDate(2000, 1, 1), 11.0, 8.0},
                                         {sn[0], "Alpha Market", "AR01", "A-01", QDate(2001, 1, 1), 10.0, 9.0},
                                         {sn[1], "Mama Rosa's Grocery", "AR01", "a-02", QDate(2000, 1, 1), 20.0, 19.0}};
    for (int i = 0; i < rows.size(); ++i) {
        // The first four expected values match the fields one to one. Values 4, 5 and 6 belong to
        // fields 7, 8 and 9, because the status and a field without a value stand between them.
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(r.cell(i, f).toString(), rows[i][f].toString()) << i << "," << f;
        EXPECT_EQ(r.cell(i, 5).toInt(), 5);
        EXPECT_FALSE(r.cell(i, 6).isValid());
        EXPECT_EQ(toDate(r.cell(i, 7)), rows[i][4].toDate());
        EXPECT_DOUBLE_EQ(r.cell(i, 8).toDouble(), rows[i][5].toDouble());
        EXPECT_DOUBLE_EQ(r.cell(i, 9).toDouble(), rows[i][6].toDouble());
    }
    for (int f = 0; f < 10; ++f)
        EXPECT_FALSE(r.cell(3, f).isValid());

    for (const char* area : {"AR03", "AR99", "AR0%"}) {  // an outlet without weights; no outlet; no wildcards
        const QueryResult none = engine().GetEst(5, QString::fromUtf8(area));
        // Type 5 differs from the other searches here: with no match it still returns its ten
        // fields and the spare row.
        ASSERT_FALSE(none.isEmpty()) << area;
        EXPECT_EQ(none.rowCount(), 1) << area;
        EXPECT_EQ(none.fieldCount(), 10);
    }
}

TEST_P(OutletSearchTest, OutletListStatusAndArea) {
    EXPECT_TRUE(engine().GetOutletList().isEmpty());
    arrange();
    // A changed status does not take the outlet out of the list, which still has five rows.
    exec("UPDATE tblEst SET EstStatus = 2 WHERE EstSN = ?", {sn[1]});
    const QueryResult list = engine().GetOutletList();
    ASSERT_EQ(list.fieldCount(), 3);
    ASSERT_EQ(list.rowCount(), 5);  // no spare row
    EXPECT_EQ(list.cell(1, 0).toString(), QStringLiteral("a-02"));
    EXPECT_EQ(list.cell(1, 1).toString(), QStringLiteral("Mama Rosa's Grocery"));
    EXPECT_EQ(list.cell(1, 2).toInt(), sn[1]);

    int status = -1;
    EXPECT_TRUE(engine().GetEstStatus(sn[1], status));
    EXPECT_EQ(status, 2);
    // An outlet that is not stored is no error and gives status 0, whereas serial number 0 is
    // refused below.
    EXPECT_TRUE(engine().GetEstStatus(32000, status));
    EXPECT_EQ(status, 0);
    AppError error = raised([&] { engine().GetEstStatus(0, status); });
    EXPECT_EQ(error.number(), ErrorNumber::InvalidArgument);
    EXPECT_EQ(error.source(), QStringLiteral("GetEstStatus"));
    // A stored outlet with a Null status raises an error, so it cannot be mistaken for a missing
    // one.
    exec("UPDATE tblEst SET EstStatus = NULL WHERE EstSN = ?", {sn[2]});
    error = raised([&] { engine().GetEstStatus(sn[2], status); });
    EXPECT_EQ(error.number(), ErrorNumber::InvalidUseOfNull);
    EXPECT_EQ(error.source(), QStringLiteral("GetEstStatus"));

    EXPECT_EQ(engine().GetIndustryCode(sn[4]), QStringLiteral("AR12"));
    // A missing outlet gives the word "null" as text. A Null area of a stored outlet raises an
    // error instead, as the last check shows.
    EXPECT_EQ(engine().GetIndustryCode(32000), QStringLiteral("null"));
    exec("UPDATE tblEst SET EstSICcode = NULL WHERE EstSN = ?", {sn[3]});
    EXPECT_EQ(raised([&] { engine().GetIndustryCode(sn[3]); }).number(), ErrorNumber::InvalidUseOfNull);
}

VAD_BOTH_KINDS(OutletSearchTest);

}  // namespace
