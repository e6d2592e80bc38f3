#include "tests/engine/store/outlet_fixture.h"

#include <algorithm>

namespace {

class ReferenceListsTest : public OutletFixture {
protected:
    static QueryResult areas(const QList<std::pair<QVariant, QVariant>>& rows) {
        QueryResult list(QStringList{"AreaCode", "AreaDesc"}, int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            list.at(0, r) = rows[r].first;
            list.at(1, r) = rows[r].second;
        }
        return list;
    }
    QList<std::pair<QString, QString>> storedAreas() {
        const QueryResult r = engine().GetArea();
        QList<std::pair<QString, QString>> rows;
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            rows << std::pair{r.at(0, i).toString(), r.at(1, i).toString()};
        return rows;
    }
};

TEST_P(ReferenceListsTest, GetAreaListsAreasInTheOrderTheyWereAdded) {
    EXPECT_TRUE(engine().GetArea().isEmpty());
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
    EXPECT_EQ(count("tblArea", "AreaCode IS NULL"), 1);  // empty rows are kept

    EXPECT_TRUE(engine().SaveAreaData(QueryResult()));
    EXPECT_TRUE(engine().GetArea().isEmpty());
}

TEST_P(ReferenceListsTest, SaveAreaDataFailingKeepsTheOldList) {
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('OLD1', 'one'), ('OLD2', 'two')");
    rejectInserts("tblArea", "AreaCode", "BAD");
    const AppError error = raised([&] { engine().SaveAreaData(areas({{"NEW", "new"}, {"BAD", "bad"}})); });
    EXPECT_EQ(error.source(), QStringLiteral("SaveAreaData"));
    EXPECT_EQ(storedAreas(), (QList<std::pair<QString, QString>>{{"OLD1", "one"}, {"OLD2", "two"}}));
}

TEST_P(ReferenceListsTest, GetCountryNameListsCountriesByName) {
    const QueryResult r = engine().GetCountryName();
    ASSERT_FALSE(r.isEmpty());
    ASSERT_EQ(r.fieldCount(), 2);
    EXPECT_EQ(r.rowCount(), count("tblCountry"));
    QStringList names;
    for (int i = 0; i < r.rowCount(); ++i)
        names << r.at(1, i).toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(scalar("SELECT display_name FROM tblCountry WHERE cty_code = ?", {r.at(0, 0)}).toString(), names.first());
}

TEST_P(ReferenceListsTest, GetCountryNameIsEmptyOffLine) {
    EngineContext offLine = ctx;
    offLine.connString.clear();
    EXPECT_TRUE(ZOREngine(offLine).GetCountryName().isEmpty());
    exec("DELETE FROM tblCountry");
    EXPECT_TRUE(engine().GetCountryName().isEmpty());
    exec("DROP TABLE tblCountry");
    EXPECT_TRUE(engine().GetCountryName().isEmpty());
}

VAD_BOTH_KINDS(ReferenceListsTest);

}  // namespace
