/*
 * Runs the engine's area and country lists against a database and compares what comes back with
 * what was put in. Rows go in by plain SQL, to set a starting state, or through SaveAreaData, and
 * come back through GetArea. The area tests hold three rules: the order of adding is kept, a save
 * replaces the whole list or leaves it as it was, and a checked save refuses a list that changed
 * meanwhile. The country tests cover the order by name and the cases that give an empty list.
 */
#include "engine/store/area_list_read.h"
#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/named_fields.h"

#include <algorithm>

namespace {

class ReferenceListsTest : public OutletFixture {
protected:
    static QueryResult areas(const QList<std::pair<QVariant, QVariant>>& rows) {
        QueryResult list(QStringList{"AreaCode", "AreaDesc"}, int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            list.cell(r, 0) = rows[r].first;
            list.cell(r, 1) = rows[r].second;
        }
        return list;
    }
    // A NULL field turns into an empty string here, so these pairs cannot tell NULL from ''; a
    // test that needs the difference has to ask the table itself.
    QList<std::pair<QString, QString>> storedAreas() {
        const QueryResult r = engine().GetArea();
        QList<std::pair<QString, QString>> rows;
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            rows << std::pair{r.cell(i, 0).toString(), r.cell(i, 1).toString()};
        return rows;
    }
};

TEST_P(ReferenceListsTest, GetAreaListsAreasInTheOrderTheyWereAdded) {
    EXPECT_TRUE(engine().GetArea().isEmpty());
    // Neither sorting gives this order: by code it would be A1, M5, Z9 and by description A1, Z9,
    // M5.
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('Z9', 'Last code'), ('A1', 'First code'), ('M5', 'Middle')");
    const QueryResult r = engine().GetArea();
    ASSERT_EQ(r.fieldCount(), 2);
    ASSERT_EQ(r.rowCount(), 3);  // no spare row
    EXPECT_EQ(storedAreas(),
              (QList<std::pair<QString, QString>>{{"Z9", "Last code"}, {"A1", "First code"}, {"M5", "Middle"}}));
}

TEST_P(ReferenceListsTest, SaveAreaDataReplacesTheWholeList) {
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('OLD', 'Old area')");
    EXPECT_TRUE(engine().SaveAreaData(
        areas({{"AR02", "Urban"}, {"AR01", "Capital's"}, {QVariant(), QVariant()}, {"AR03", ""}})));
    EXPECT_EQ(storedAreas(),
              (QList<std::pair<QString, QString>>{{"AR02", "Urban"}, {"AR01", "Capital's"}, {"", ""}, {"AR03", ""}}));
    // storedAreas shows the blank row as two empty strings, so only this count proves that its
    // code went in as NULL.
    EXPECT_EQ(count("tblArea", "AreaCode IS NULL"), 1);  // empty rows are kept

    // A result without rows is a valid list to save: it clears the table.
    EXPECT_TRUE(engine().SaveAreaData(QueryResult()));
    EXPECT_TRUE(engine().GetArea().isEmpty());
}

TEST_P(ReferenceListsTest, SaveAreaDataFailingKeepsTheOldList) {
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('OLD1', 'one'), ('OLD2', 'two')");
    rejectInserts("tblArea", "AreaCode", "BAD");
    // NEW stands before the refused BAD, so the old list comes through only if its removal and any
    // new row already written are undone together.
    const AppError error = raised([&] { engine().SaveAreaData(areas({{"NEW", "new"}, {"BAD", "bad"}})); });
    EXPECT_EQ(error.source(), QStringLiteral("SaveAreaData"));
    EXPECT_EQ(storedAreas(), (QList<std::pair<QString, QString>>{{"OLD1", "one"}, {"OLD2", "two"}}));
}

// Checked against what a window read, the save refuses a list that changed after the
// window's question: an area added then would go with the list. Of two rows of one name
// the first in the list's order is the one compared.
TEST_P(ReferenceListsTest, SaveAreaDataCheckedRefusesAListChangedSinceTheCheck) {
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('AR01', 'Capital'), ('AR02', 'Towns'), ('AR01', 'Again')");
    const QList<AreaRow> read = AreaRow::rowsOf(engine().GetArea());
    const QList<AreaRow> rows{{"AR01", "Capital"}, {"AR02", "Towns, edited"}};
    // Each write carries what was read, which the engine compares with the store; the edited text
    // of AR02 is the new value and so does not count as a change.
    QList<RecordWrite> writes = AreaListRead(read).writes(rows, read);
    EXPECT_TRUE(engine().changedSinceRead(writes).isEmpty());
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('AR04', 'Islands')");
    const AppError error = raised([&] { engine().SaveAreaData(AreaRow::resultOf(rows), &writes); });
    EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
    EXPECT_TRUE(error.description().endsWith("Area AR04: added since it was read"))
        << error.description().toStdString();
    // The three rows from the start plus AR04: the refused save removed nothing.
    EXPECT_EQ(storedAreas().size(), 4);

    // Checked again, the window names the new area; written over, the list is the window's.
    writes = AreaListRead(read).writes(rows, AreaRow::rowsOf(engine().GetArea()));
    const QList<ChangedRecord> changed = engine().changedSinceRead(writes);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].describe(), "Area AR04: not stored when read, now name \"AR04\", description \"Islands\"");
    // Taking the stored state as the one read is how the user's consent to overwrite is expressed;
    // the next check then finds no difference, and AR04 goes with the replaced list.
    writes[changed[0].write].read = changed[0].stored;
    EXPECT_TRUE(engine().SaveAreaData(AreaRow::resultOf(rows), &writes));
    EXPECT_EQ(storedAreas(), (QList<std::pair<QString, QString>>{{"AR01", "Capital"}, {"AR02", "Towns, edited"}}));
}

TEST_P(ReferenceListsTest, GetCountryNameListsCountriesByName) {
    const QueryResult r = engine().GetCountryName();
    ASSERT_FALSE(r.isEmpty());
    ASSERT_EQ(r.fieldCount(), 2);
    EXPECT_EQ(r.rowCount(), count("tblCountry"));
    QStringList names;
    for (int i = 0; i < r.rowCount(); ++i)
        names << r.cell(i, 1).toString();
    QStringList sorted = names;
    // QString's operator< compares UTF-16 code units, not by locale, so the engine's list must
    // have that order whatever collation the database uses.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    // Looking up the first row's code ties column 0 to the name in column 1, which the sort check
    // alone would not do.
    EXPECT_EQ(scalar("SELECT display_name FROM tblCountry WHERE cty_code = ?", {r.cell(0, 0)}).toString(),
              names.first());
}

TEST_P(ReferenceListsTest, GetCountryNameIsEmptyOffLine) {
    // The change is made on a copy, so the fixture's own context keeps its connection for the
    // statements below.
    EngineContext offLine = ctx;
    offLine.connString.clear();
    EXPECT_TRUE(ZOREngine(offLine).GetCountryName().isEmpty());
    exec("DELETE FROM tblCountry");
    EXPECT_TRUE(engine().GetCountryName().isEmpty());
    // Even a missing table has to give an empty list, not an error.
    exec("DROP TABLE tblCountry");
    EXPECT_TRUE(engine().GetCountryName().isEmpty());
}

// The named rows hold each field of the query under its own name, and the list they
// make is the one SaveAreaData stores.
TEST_P(ReferenceListsTest, AreaAndCountryRowsReadEachFieldByItsName) {
    const QList<AreaRow> saved{{"AR02", "Urban"}, {"AR01", "Capital's"}};
    EXPECT_TRUE(engine().SaveAreaData(AreaRow::resultOf(saved)));
    // From here on this local hides the fixture's areas() helper.
    const QueryResult areas = engine().GetArea();
    const QList<AreaRow> read = AreaRow::rowsOf(areas);
    ASSERT_EQ(read.size(), 2);
    for (int r = 0; r < 2; ++r) {
        ExpectFieldsByName(areas, r, {{"AreaCode", read[r].AreaCode}, {"AreaDesc", read[r].AreaDesc}});
        EXPECT_EQ(read[r].AreaCode.toString(), saved[r].AreaCode.toString());
        EXPECT_EQ(read[r].AreaDesc.toString(), saved[r].AreaDesc.toString());
    }
    EXPECT_TRUE(AreaRow::resultOf({}).isEmpty());

    const QueryResult countries = engine().GetCountryName();
    const QList<CountryRow> country = CountryRow::rowsOf(countries);
    ASSERT_EQ(country.size(), countries.rowCount());
    ExpectFieldsByName(countries, 0, {{"cty_code", country[0].cty_code}, {"display_name", country[0].display_name}});
}

VAD_BOTH_KINDS(ReferenceListsTest);

}  // namespace
