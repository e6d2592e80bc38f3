/*
 * Checks how stored compilation rows become a time series table and then a coloured grid. Rows are
 * stored through the fixture, a TimeSeriesChoices picks method, formula, months and columns, and
 * BuildTimeSeriesTable returns the table with the way the build ended; FillTimeSeriesGrid then
 * draws such a table. The tests compare headings, cells, row levels and imputed flags, and follow
 * status lines, progress and cancelling through the recording host. Rows must be stored before the
 * build, and the choices must name the method and formula they were stored under, or the build
 * ends with NoData.
 */
#include "platform/ui/flex_grid.h"
#include "tests/ui/compile/time_series_fixture.h"
#include "ui/compile/time_series_grid.h"
#include "ui/compile/time_series_rows.h"

#include <QLocale>

namespace {

// An invalid QVariant, the cell of a month without a stored row. It differs from 0.0, so a gap
// cannot pass for an index of zero.
const QVariant None;

// A row of the table as worked out by hand: ID, area, level, code, description, months.
struct Expected {
    // The outlet. It is 0 on the rows above variety level, and 11 or 12 where two outlets share
    // one code.
    int id;
    const char* area;
    int level;
    const char* code;
    const char* desc;
    // One value for each chosen month in calendar order, None where nothing is stored.
    QVariantList months;
};

// The choices that match the rows of storeRegionCompilations. Four periods from June 2002 reach
// September, one month past the last compilation, so the default also covers an empty last column.
TimeSeriesChoices RegionChoices(int periods = 4) {
    TimeSeriesChoices c;
    c.method = 3;
    c.formula = 5;
    c.start = QDate(2002, 6, 1);
    c.periods = periods;
    return c;
}

}  // namespace

class TimeSeriesRows : public TimeSeriesDb {
protected:
    // Passes the fixture's context, so that each test runs on the database the fixture prepared
    // for its parameter.
    TimeSeriesBuild build(const TimeSeriesChoices& c) { return BuildTimeSeriesTable(ctx, c); }
};

TEST_P(TimeSeriesRows, OneRowPerAreaCodeAndOutletWithEachMonthsStoredValue) {
    storeRegionCompilations();
    // The default four months, so every row must end in None for September.
    const TimeSeriesBuild b = build(RegionChoices());
    ASSERT_EQ(b.end, TimeSeriesEnd::Built);
    const TimeSeriesTable& t = b.table;
    EXPECT_EQ(t.headings,
              QStringList({"ID", "Area", "Level", "Code", "Desc", "06/2002", "07/2002", "08/2002", "09/2002"}));
    // ID, Area, Level, Code and Desc take columns 0 to 4, so June stands in column 5.
    EXPECT_EQ(t.firstMonthCol, 5);
    EXPECT_EQ(t.months(), 4);
    // By area and code, then outlet; September has no compilation; North's product has
    // no August row; of South's two July rows of 01.1 the one saved first gives the cell.
    const QList<Expected> expected = {
        {0, "All", 0, "All", "All regions", {100.0, 101.5, 102.25, None}},
        {0, "North", 2, "01", "Food and non-alcoholic beverages", {100.0, 102.0, 104.0, None}},
        {0, "North", 3, "01.1", "Food", {100.0, 100.456, 99.0, None}},
        {0, "North", 4, "01.1.1", "Bread and cereals", {100.0, 103.0, 103.0, None}},
        {0, "North", 5, "01.1.1.1", "Rice", {100.0, 98.5, 97.0, None}},
        {0, "North", 6, "01.1.1.1.1", "Rice, long grain", {100.0, 110.0, 120.0, None}},
        {0, "North", 7, "01.1.1.1.1.1", "Rice, long grain, 1 kg", {100.0, 105.0, None, None}},
        {11, "North", 8, "01.1.1.1.1.1.01", "Brand A 1 kg", {100.0, 95.0, 90.0, None}},
        {12, "North", 8, "01.1.1.1.1.1.01", "Brand A 1 kg", {100.0, 96.0, 92.0, None}},
        {0, "North", 1, "North", "Region North", {100.0, 101.0, 102.0, None}},
        {0, "South", 2, "01", "Food and non-alcoholic beverages", {100.0, 99.0, 98.0, None}},
        {0, "South", 3, "01.1", "Food", {100.0, 97.0, 96.0, None}},
        {0, "South", 1, "South", "Region South", {100.0, 99.5, 99.0, None}},
    };
    // An ASSERT, because the loop below indexes t.rows and t.levels by the expected list's
    // positions.
    ASSERT_EQ(t.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        const Expected& e = expected[r];
        // Five leading cells plus four months make nine, the number of headings. Comparing the
        // whole row also catches a cell too many.
        EXPECT_EQ(t.rows[r], QVariantList({e.id, e.area, e.level, e.code, e.desc}) + e.months);
        // The level is kept beside the cells too, so it stays known when the Level column is not
        // chosen.
        EXPECT_EQ(t.levels[r], e.level);
        // Only variety 11's July index is stored as imputed.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(t.imputed[r].testBit(m), e.id == 11 && m == 1) << m;
    }

    // The contents choice takes its own field and flag.
    TimeSeriesChoices stpr = RegionChoices(3);
    // In the rows checked below the short-term relatives are the index plus 1000 and the updated
    // weights the index plus 2000, so a value read from the wrong field shows at once.
    stpr.contents = SeriesContents::ShortTermRelative;
    const TimeSeriesTable s = build(stpr).table;
    // Row 1 is North's code 01, with indices 100, 102 and 104. mid(5) skips the five descriptive
    // cells.
    EXPECT_EQ(s.rows[1].mid(5), QVariantList({1100.0, 1102.0, 1104.0}));
    // Bit 2 is the third month, June being bit 0. Comparing the whole array also checks that June
    // and July are unset.
    QBitArray august(3);
    august.setBit(2);
    EXPECT_EQ(s.imputed[1], august);  // "imputed" in any letter case
    // Row 7 is variety 11, whose July index is imputed. That flag belongs to the index and must
    // not appear on the short-term relative.
    EXPECT_FALSE(s.imputed[7].testBit(1));
    TimeSeriesChoices weight = RegionChoices(2);
    weight.contents = SeriesContents::UpdatedWeight;
    EXPECT_EQ(build(weight).table.rows[0].mid(5), QVariantList({2100.0, 2101.5}));
}

TEST_P(TimeSeriesRows, StatusLinesAndAProgressBarThatRunsOncePerMonth) {
    storeRegionCompilations();
    // Drops what was recorded so far, so that statuses[0] is the first line of this build.
    host.statuses.clear();
    ASSERT_EQ(build(RegionChoices(2)).end, TimeSeriesEnd::Built);
    ASSERT_GE(host.statuses.size(), 4);
    EXPECT_EQ(host.statuses[0], QStringLiteral("Prepare for time series format, please wait..."));
    EXPECT_EQ(host.statuses[1], QStringLiteral("Building data array... please wait..."));
    // The first cell to be filled: first month, then row 0 of the table, which is the total with
    // code All and outlet 0. The date follows the default locale, so the expected text is made
    // with QLocale as well.
    EXPECT_EQ(host.statuses[2], QStringLiteral("Building - Period: ") +
                                    QLocale().toString(QDate(2002, 6, 1), QLocale::ShortFormat) +
                                    QStringLiteral("; Product Code: All; Outlet: 0"));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
    // A read slow enough opens the window before the fill, on a text and a bar of its own.
    QStringList log = host.progressLog;
    // Takes entries 1 and 2 out when the window opened early, so that the positions checked below
    // hold for a fast and a slow read alike. value() gives an empty string past the end, so a
    // short log does no harm here.
    if (log.value(1) == QStringLiteral("text Building data array... please wait...") &&
        log.value(2) == QStringLiteral("range 0..0"))
        log.remove(1, 2);
    ASSERT_GE(log.size(), 5);
    // The 13 records are the 13 rows of the table, and the bar counts them from 0 to 12.
    EXPECT_EQ(log.mid(0, 4),
              QStringList({"open Generating time series report",
                           "text Building time series report for 2 period(s), each has 13 records, please wait...",
                           "range 0..12", "value 0"}));
    EXPECT_EQ(log.count("value 0"), 2);  // each month starts the bar again
    EXPECT_EQ(log.last(), QStringLiteral("close"));
    EXPECT_FALSE(host.cancelRequested());
}

TEST_P(TimeSeriesRows, OutletsSharingCodesKeepOneRowEachWhateverOrderTheRowsComeIn) {
    // Two outlets of one region with the same codes, stored month by month, so that the
    // database returns their rows interleaved.
    for (int month = 1; month <= 3; ++month)
        for (int estSN : {21, 7})
            for (const char* code : {"02.1.01", "02.1.02"})
                store({QStringLiteral("East"), QString::fromLatin1(code), estSN, 8, QStringLiteral("Variety"),
                       QDate(2003, month, 1), 100.0 + estSN + month});
    TimeSeriesChoices c = RegionChoices(3);
    c.start = QDate(2003, 1, 1);
    // ID and Code remain, so the months begin at column 2 and only the ID tells the two outlets'
    // rows apart.
    c.area = c.level = c.desc = false;
    const TimeSeriesTable t = build(c).table;
    EXPECT_EQ(t.headings, QStringList({"ID", "Code", "01/2003", "02/2003", "03/2003"}));
    // Each value is 100 + outlet + month, for instance 100 + 7 + 1 = 108 and 100 + 21 + 3 = 124,
    // so a value in the wrong row or month is seen. Outlet 21 is stored first but must come after
    // 7.
    const QList<QVariantList> expected = {
        {7, "02.1.01", 108.0, 109.0, 110.0},
        {21, "02.1.01", 122.0, 123.0, 124.0},
        {7, "02.1.02", 108.0, 109.0, 110.0},
        {21, "02.1.02", 122.0, 123.0, 124.0},
    };
    EXPECT_EQ(t.rows, expected);
}

TEST_P(TimeSeriesRows, ADecemberStartRunsIntoTheNextYear) {
    // December and January lie in different years, and February has no row, so the last cell stays
    // None.
    store({QStringLiteral("North"), QStringLiteral("01"), 0, 2, QStringLiteral("Food"), QDate(2002, 12, 1), 110});
    store({QStringLiteral("North"), QStringLiteral("01"), 0, 2, QStringLiteral("Food"), QDate(2003, 1, 1), 111});
    TimeSeriesChoices c = RegionChoices(3);
    c.start = QDate(2002, 12, 1);
    c.area = c.level = c.code = c.desc = false;
    const TimeSeriesTable t = build(c).table;
    EXPECT_EQ(t.headings, QStringList({"ID", "12/2002", "01/2003", "02/2003"}));
    // With every descriptive column off, ID alone stands before the months.
    EXPECT_EQ(t.firstMonthCol, 1);
    EXPECT_EQ(t.rows, QList<QVariantList>({{0, 110.0, 111.0, None}}));
    EXPECT_EQ(t.levels, QList<int>({2}));
    // The first entry keeps the day it was given, the 15th; the later ones are firsts of their
    // months.
    EXPECT_EQ(TimeSeriesMonths(QDate(2002, 12, 15), 3),
              QList<QDate>({QDate(2002, 12, 15), QDate(2003, 1, 1), QDate(2003, 2, 1)}));
}

TEST_P(TimeSeriesRows, OfTwoStoredRowsInOneCellTheEarlierGivesItInEitherOrderOfSaving) {
    // Two rows for the same area, code, outlet and month. `what` names the rule that decides
    // between them.
    struct Case {
        const char* what;
        StoredReportRow first;   // gives the cell
        StoredReportRow second;  // loses
    };
    // The fields not given here, the save time among them, keep their defaults. The two rows of a
    // case therefore differ only in what the case changes.
    const StoredReportRow base{QStringLiteral("North"), QStringLiteral("01"), 0,  2,
                               QStringLiteral("Food"),  QDate(2002, 7, 1),    101};
    // Returns a changed copy, so base stays the same for all cases.
    auto with = [&base](auto change) {
        StoredReportRow row = base;
        change(row);
        return row;
    };
    // Together the cases show an order of rules. The earlier day wins although its row was saved
    // five days later; the earlier save and the lower level win although the loser holds the
    // smaller value 50; the smaller value decides only when all else is equal.
    const Case cases[] = {
        {"saved earlier", base, with([](StoredReportRow& r) {
             r.index = 50;
             r.saved = r.saved.addSecs(60);
         })},
        {"earlier day of the month", with([](StoredReportRow& r) { r.saved = r.saved.addDays(5); }),
         with([](StoredReportRow& r) {
             r.month = QDate(2002, 7, 15);
             r.index = 50;
         })},
        {"lower level", with([](StoredReportRow& r) { r.level = 1; }), with([](StoredReportRow& r) {
             r.level = 3;
             r.index = 50;
         })},
        {"lower value", with([](StoredReportRow& r) { r.index = 50; }), base},
    };
    for (const Case& c : cases)
        for (bool firstSavedFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (firstSavedFirst ? ", inserted first" : ", inserted second"));
            // Each round needs an empty table, or the rows of the round before would compete for
            // the cell.
            exec(QStringLiteral("DELETE FROM tblReport"));
            store(firstSavedFirst ? c.first : c.second);
            store(firstSavedFirst ? c.second : c.first);
            TimeSeriesChoices choices = RegionChoices(1);
            choices.start = QDate(2002, 7, 1);
            const TimeSeriesTable t = build(choices).table;
            // The two rows share one table row even where their levels are 1 and 3: the level does
            // not make a row of its own.
            ASSERT_EQ(t.rows.size(), 1);
            EXPECT_EQ(t.rows[0].last(), QVariant(c.first.index));
            // The level must come from the same stored row as the value, not from the one that
            // lost.
            EXPECT_EQ(t.levels[0], c.first.level);
        }
}

TEST_P(TimeSeriesRows, NoStoredRowsForTheChoicesIsNoData) {
    storeRegionCompilations();
    TimeSeriesChoices c = RegionChoices();
    // The stored rows belong to another formula, so the table holds data but none that fits the
    // choices.
    c.formula = 1;
    const TimeSeriesBuild b = build(c);
    EXPECT_EQ(b.end, TimeSeriesEnd::NoData);
    EXPECT_TRUE(b.table.rows.isEmpty());
    // The closing status line is due on an early end too, or the status bar would keep telling of
    // a build that is over.
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
}

TEST_P(TimeSeriesRows, CancelWhileTheCellsAreFilledEndsTheBuild) {
    storeRegionCompilations();
    // The user closes the display once it tells of the fill.
    host.duringYield = [this](int) {
        // Waits for the text of the fill, so that the cancel arrives in that step and not during
        // the read before it.
        if (!host.progressLog.filter(QStringLiteral("Building time series report")).isEmpty())
            host.setCancel(true);
    };
    const TimeSeriesBuild b = build(RegionChoices());
    EXPECT_EQ(b.end, TimeSeriesEnd::Cancelled);
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
    // The build takes the cancel request back when it ends; left standing, it would stop the next
    // long task that asks.
    EXPECT_FALSE(host.cancelRequested());
    EXPECT_EQ(host.progressLog.last(), QStringLiteral("close"));
}

TEST_P(TimeSeriesRows, TheGridShowsLevelColoursRedImputedValuesAndTwoDecimals) {
    storeRegionCompilations();
    const TimeSeriesTable t = build(RegionChoices(3)).table;
    FlexGrid grid;
    FillTimeSeriesGrid(grid, t);
    // 13 table rows under one heading row, and five descriptive columns plus three months. A grid
    // row is therefore the table row plus 1.
    ASSERT_EQ(grid.rows(), 14);
    ASSERT_EQ(grid.cols(), 8);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 0);
    EXPECT_EQ(grid.text(0, 7), QStringLiteral("08/2002"));
    EXPECT_EQ(grid.cellForeColor(0, 3), QColor(0, 0, 192));
    EXPECT_TRUE(grid.cellFont(0, 3).bold());
    EXPECT_EQ(grid.colAlignment(0), FlexGrid::CenterCenter);
    EXPECT_EQ(grid.colAlignment(4), FlexGrid::LeftCenter);
    EXPECT_EQ(grid.colFormat(6), QStringLiteral("#.##"));
    // The format rounds only what is shown: the text is 100.46 while the cell keeps 100.456, as
    // the next check says.
    EXPECT_EQ(grid.text(3, 6), QStringLiteral("100.46"));  // 100.456
    EXPECT_EQ(grid.value(3, 6).toDouble(), 100.456);
    EXPECT_EQ(grid.text(1, 7), QStringLiteral("102.25"));
    EXPECT_EQ(grid.text(7, 7), QString());  // no August row

    // Grid rows by level: 0 the total, 1 North, 2 to 7 North's classification, 8 a variety.
    struct Look {
        // A row and the look expected in all its columns. An invalid QColor means that the cell
        // has no colour of its own.
        int row;
        QColor back;
        QColor fore;
        bool bold;
    };
    // Row 1 is the total and row 10 is North itself. Row 8 is left out because its July cell is
    // red; row 9, the other variety, stands for the plain look.
    const Look looks[] = {
        {1, QColor(255, 128, 128), QColor(128, 0, 0), true},
        {10, QColor(255, 192, 255), QColor(255, 0, 0), true},
        {2, QColor(192, 192, 255), QColor(), false},
        {3, QColor(192, 255, 255), QColor(), false},
        {4, QColor(192, 255, 192), QColor(), false},
        {5, QColor(255, 255, 192), QColor(), false},
        {6, QColor(255, 224, 192), QColor(), false},
        {7, QColor(224, 224, 224), QColor(), false},
        {9, QColor(), QColor(), false},
    };
    for (const Look& l : looks)
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << l.row << " col " << c);
            EXPECT_EQ(grid.cellBackColor(l.row, c), l.back);
            EXPECT_EQ(grid.cellForeColor(l.row, c), l.fore);
            EXPECT_EQ(grid.cellFont(l.row, c).bold(), l.bold);
        }
    // Variety 11's imputed July index in red on its row's background.
    EXPECT_EQ(grid.cellForeColor(8, 6), QColor(255, 0, 0));
    // Only the text is coloured, and only in July: the background stays unset, and so does the
    // June cell checked next.
    EXPECT_FALSE(grid.cellBackColor(8, 6).isValid());
    EXPECT_FALSE(grid.cellForeColor(8, 5).isValid());

    // Without descriptive columns the rows keep their level colours.
    TimeSeriesChoices bare = RegionChoices(3);
    bare.area = bare.level = bare.code = bare.desc = false;
    // Fills the same grid again, so the eight columns and the colours of the first fill must give
    // way to four columns.
    FillTimeSeriesGrid(grid, build(bare).table);
    ASSERT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(grid.cellBackColor(1, 3), QColor(255, 128, 128));
    EXPECT_EQ(grid.cellBackColor(3, 1), QColor(192, 255, 255));
    // July moved from column 6 to column 2, behind ID and June, and the imputed mark has to move
    // with it.
    EXPECT_EQ(grid.cellForeColor(8, 2), QColor(255, 0, 0));
}

TEST(TimeSeriesLayout, PrintSharesAndHeadingsFollowTheChoices) {
    const QList<double> shares = TimeSeriesPrintShares(9);
    ASSERT_EQ(shares.size(), 9);
    EXPECT_EQ(shares.mid(0, 5), QList<double>({0.03, 0.05, 0.03, 0.09, 0.29}));
    EXPECT_DOUBLE_EQ(shares[8], 0.07);
    // The shares go by position, so three columns take the first three shares of the longer list.
    EXPECT_EQ(TimeSeriesPrintShares(3), QList<double>({0.03, 0.05, 0.03}));
    // Level and Desc are on by default, as the headings below show; only Area and Code are
    // switched off here.
    TimeSeriesChoices c;
    c.area = false;
    c.code = false;
    EXPECT_EQ(TimeSeriesHeadings(c, {QDate(2002, 11, 1)}), QStringList({"ID", "Level", "Desc", "11/2002"}));
}

// Value-parameterised tests run only when they are instantiated. TimeSeriesLayout above is a plain
// TEST, needs no database and runs without this.
VAD_BOTH_KINDS(TimeSeriesRows);
