/*
 * Checks the data check that runs before a compilation: which rules fail, for which outlet and
 * code, and in what order they are reported. The fixture writes a small register of outlets, items
 * and weights at one weight date, runs PreCompileDataCheck on it and reduces the errors to outlet,
 * code and rule for comparison. Further tests follow the texts, the progress display, a stop by
 * the user and failing queries. The last tests need no database: one hands rows built by hand to
 * CheckDataRows, the other goes through the rules themselves.
 */
#include "engine/validation/data_check.h"
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/memory_settings.h"

#include <functional>

namespace {

using R = DataCheckRule;
// The same day as the DefaultWeightDate set in SetUp. The two must stay equal: product weights of
// another date are not in the checked data set, and the check would find nothing to report.
const QDate Jan2000(2000, 1, 1);
// Codes of the classification's SPD list (level 7) and their varieties.
const QString P1 = QStringLiteral("11.01.11.1_01");
// A product's code has 13 characters and a variety's 14: the product's code and one more
// character. The rules on length and on a variety's product rest on this.
const QString P1a = QStringLiteral("11.01.11.1_01a");

// The part of an error the rule tables compare; the outlet's ID and name and the texts have a test
// of their own.
struct Expected {
    int estSN;
    QString code;
    DataCheckRule rule;
};

class DataCheckTest : public QueryTest {
protected:
    // Tests may preset another weight date later; the next check reads the new value.
    void SetUp() override {
        QueryTest::SetUp();
        settings.preset(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
        settings.install();
    }

    // An outlet of status 5 with one outlet-weight row at the weight date.
    void outlet(int estSN, const QVariant& estID, const QVariant& weight = 10.0, const QVariant& adjusted = 10.0) {
        // The outlet is added under a stand-by ID, and the wanted one is written over it, so that
        // blanks or Null can be stored. The name made from the first ID stays: it is "Outlet tmp"
        // for each outlet added here.
        addOutlet(estSN, QStringLiteral("tmp"), 5);
        exec(QStringLiteral("UPDATE tblEst SET EstID = ? WHERE EstSN = ?"),
             {estID.isValid() ? estID : QVariant(QMetaType::fromType<QString>()), estSN});
        addEstWeight(estSN, Jan2000, weight, adjusted);
    }
    // A product (isProd true), variety (false) or a row whose flag is Null (invalid), with
    // its weight at the weight date.
    void item(int estSN, const QString& code, const QVariant& isProd, const QVariant& weight = 8.0) {
        // An invalid flag reads as false here, so the row goes in as a variety first and is then
        // set to Null.
        addProd(estSN, code, isProd.toBool());
        if (!isProd.isValid())
            exec(QStringLiteral("UPDATE tblProd SET IsProd = NULL WHERE EstSN = ? AND [Code] = ?"), {estSN, code});
        addProdWeight(estSN, code, Jan2000, weight, 1.0);
    }
    // Lets each case begin with outlet 1 again, with no rows left from the case before.
    void clearRegister() {
        for (const char* table : {"tblEst", "tblEstWeight", "tblProd", "tblProdWeight"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    static std::vector<Expected> found(const std::vector<DataCheckError>& errors) {
        std::vector<Expected> out;
        for (const DataCheckError& e : errors)
            out.push_back({e.estSN.toInt(), e.code.toString(), e.rule});
        return out;
    }

    // The check's errors; it must have run to its end.
    std::vector<DataCheckError> checked() {
        // A stopped check also returns no errors, so an empty list means "nothing failed" only
        // together with this test of stopped.
        const DataCheckOutcome outcome = PreCompileDataCheck(ctx);
        EXPECT_FALSE(outcome.stopped);
        return outcome.errors;
    }

    MemorySettings settings;
};

bool operator==(const Expected& a, const Expected& b) {
    return a.estSN == b.estSN && a.code == b.code && a.rule == b.rule;
}
// GoogleTest finds this by the argument's type and uses it to print both lists when a case fails.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << "(" << e.estSN << ", \"" << e.code.toStdString() << "\", " << dataCheckErrorType(e.rule).toStdString()
        << ", rule " << int(e.rule) << ")";
}

TEST_P(DataCheckTest, RulesInTheirPassesAndOrder) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<Expected> expected;
    };
    // nullFlag is left without a value on purpose: item() turns it into a Null IsProd.
    const QVariant prod = true, variety = false, nullFlag;
    const std::vector<Case> cases = {
        {"nothing fails",
         [&] {
             outlet(1, "O-1");
             item(1, P1, prod);
             item(1, P1a, variety, 4.0);
         },
         {}},
        {"blanks as outlet ID: one row for the outlet",
         [&] {
             // The ID is blank but not empty, and still counts as missing. The outlet has two
             // items, yet the error comes once, with the code of its first row.
             outlet(1, "   ");
             item(1, P1, prod);
             item(1, P1a, variety, 4.0);
         },
         {{1, P1, R::MissingOutletID}}},
        {"outlet weight and adjusted weight 0: two rows",
         [&] {
             // Passes 3 and 4 each report the outlet once, so its two items give two errors and
             // not four.
             outlet(1, "O-1", 0.0, 0.0);
             item(1, P1, prod);
             item(1, P1a, variety, 4.0);
         },
         {{1, P1, R::MissingOutletWeight}, {1, P1, R::MissingAdjustedOutletWeight}}},
        {"outlet weight Null, adjusted 5: pass 4 only",
         [&] {
             // A Null outlet weight is not the 0 that pass 3 looks for; pass 4 reports it, even
             // though the adjusted weight is 5.
             outlet(1, "O-1", QVariant(), 5.0);
             item(1, P1, prod);
         },
         {{1, P1, R::MissingAdjustedOutletWeight}}},
        {"outlet weight 0, adjusted 5: pass 3 only",
         [&] {
             outlet(1, "O-1", 0.0, 5.0);
             item(1, P1, prod);
         },
         {{1, P1, R::MissingOutletWeight}}},
        {"a 12-character product code not in the classification: length first",
         [&] {
             // One code can break two rules: it has 12 characters instead of 13, and it is not in
             // the classification.
             outlet(1, "O-1");
             item(1, "11.01.11.1_0", prod);
         },
         {{1, "11.01.11.1_0", R::ProductCodeLength}, {1, "11.01.11.1_0", R::ProductNotInClassification}}},
        {"variety codes of 13 and 14 characters",
         [&] {
             // The first variety has 13 characters and fails on length alone. The second has the
             // right 14, but its first 13, ending in _03, differ from the product above it, which
             // ends in _02.
             outlet(1, "O-1");
             item(1, "11.01.11.1_01", variety, 4.0);
             item(1, "11.01.11.1_02", prod);
             item(1, "11.01.11.1_03a", variety, 4.0);
         },
         {{1, "11.01.11.1_01", R::VarietyCodeLength}, {1, "11.01.11.1_03a", R::VarietyNotOfProduct}}},
        {"an outlet's first variety against the previous outlet's product",
         [&] {
             outlet(1, "O-1");
             item(1, "11.01.11.2_01a", variety, 4.0);  // the first row of all: no product above
             outlet(2, "O-2");
             item(2, P1, prod);
             outlet(3, "O-3");
             item(3, "11.01.11.1_01b", variety, 4.0);
             item(3, "11.01.11.3_01a", variety, 4.0);
         },
         {{3, "11.01.11.3_01a", R::VarietyNotOfProduct}}},
        {"a code with blanks whose trimmed form is in the classification",
         [&] {
             // The length counts the blank, 14 instead of 13, while the look-up in the
             // classification trims it and finds P1. So only the length is reported.
             outlet(1, "O-1");
             item(1, P1 + ' ', prod);
         },
         {{1, P1 + ' ', R::ProductCodeLength}}},
        {"a code of another level",
         [&] {
             // Ten characters and three blanks make 13, so the length passes; trimmed, the code is
             // not one of the level 7 codes.
             outlet(1, "O-1");
             item(1, "11.01.11.1   ", prod);
         },
         {{1, "11.01.11.1   ", R::ProductNotInClassification}}},
        {"IsProd Null: only the outlet rules",
         [&] {
             // Code X1 is too short, unknown to the classification and without a weight, yet no
             // item rule reports it: with a Null flag it is neither product nor variety.
             outlet(1, "");
             item(1, "X1", nullFlag, QVariant());
         },
         {{1, "X1", R::MissingOutletID}}},
        {"errors grouped by pass",
         [&] {
             // Errors come pass by pass, not outlet by outlet: outlet 2's missing ID stands before
             // outlet 1's missing weight, because the rules on IDs and codes are finished for all
             // rows before the weights are looked at.
             outlet(1, "O-1", 0.0, 5.0);
             item(1, P1, prod);
             item(1, P1a, variety, QVariant());
             item(1, "11.01.11.9_01", prod);
             outlet(2, "  ");
             item(2, P1, prod);
         },
         {{1, "11.01.11.9_01", R::ProductNotInClassification},
          {2, P1, R::MissingOutletID},
          {1, P1, R::MissingOutletWeight},
          {1, P1a, R::MissingVarietyWeight}}},
        {"an outlet with products but no weight row: missing its weight, once",
         [&] {
             // An outlet without a weight row must stay in the data set. Its weights then read as
             // Null, which pass 4 reports, once for both items; pass 3 wants a 0 and stays silent.
             outlet(1, "O-1");
             item(1, P1, prod);
             outlet(2, "O-2");
             exec(QStringLiteral("DELETE FROM tblEstWeight WHERE EstSN = 2"));
             item(2, P1, prod);
             item(2, P1a, variety, 4.0);
         },
         {{2, P1, R::MissingAdjustedOutletWeight}}},
        {"an outlet's two weight rows repeat its rows",
         [&] {
             // Outlet weights are not limited to the weight date, so each item comes once for each
             // of the two weight rows, and the variety's missing weight is reported twice. The
             // zeros in the second row raise no outlet error.
             outlet(1, "O-1");
             addEstWeight(1, QDate(2002, 6, 1), 0.0, 0.0);
             item(1, P1, prod);
             item(1, P1a, variety, 0.0);
         },
         {{1, P1a, R::MissingVarietyWeight}, {1, P1a, R::MissingVarietyWeight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRegister();
        c.arrange();
        EXPECT_EQ(found(checked()), c.expected);
    }
}

TEST_P(DataCheckTest, AFailureRowCarriesTheOutletAsStoredAndItsTexts) {
    // Three faults in one outlet with one product: ID, weight and adjusted weight, in that order
    // of passes.
    outlet(1, "  ", 0.0, 0.0);
    item(1, P1, true);
    const std::vector<DataCheckError> errors = checked();
    ASSERT_EQ(errors.size(), 3u);
    const DataCheckError& first = errors[0];
    // The blanks come back as stored; they are trimmed only for the test of the rule.
    EXPECT_EQ(first.outletID, QVariant("  "));
    EXPECT_EQ(first.outletName, QVariant("Outlet tmp"));
    EXPECT_EQ(first.code, QVariant(P1));
    EXPECT_EQ(first.errorType(), "Outlet ID is missing! ");
    EXPECT_EQ(first.remedy(), "Re-assign an Outlet ID");
    EXPECT_EQ(first.estSN.toInt(), 1);
    EXPECT_EQ(errors[1].errorType(), "Missing Outlet Weight! ");
    EXPECT_EQ(errors[1].remedy(), "Invoke Globle Distribution of Item Weights");
    EXPECT_EQ(errors[2].pass(), 4);
    EXPECT_EQ(dataCheckCaption(int(errors.size())), "Check Data Error: Found Total 3 Errors.");
    // The run showed its progress and closed it.
    EXPECT_EQ(host.progressLessWaits().value(0), "open Data Diagnosis and Validation");
    EXPECT_EQ(host.progressLessWaits().value(1), "text Checking the possible data error, please wait ...");
    EXPECT_EQ(host.progressLessWaits().value(2), "range 0..1");
    EXPECT_EQ(host.progressLog.last(), "close");
}

TEST_P(DataCheckTest, AnEmptyDataSetShowsNoProgressAndReadsNoClassification) {
    outlet(1, "O-1");
    addProd(1, P1, true);
    addProdWeight(1, P1, QDate(2002, 6, 1), 8.0);  // not at the weight date
    // With the table gone, reading the classification would raise an error. The check still ends
    // without one, so an empty data set ends it before that read.
    exec(QStringLiteral("DROP TABLE tblICPSPD"));
    EXPECT_TRUE(checked().empty());
    // Without a weight date the check also finds no data instead of failing; a text that is no
    // date raises an error.
    settings.preset(QStringLiteral("DefaultWeightDate"), QString());
    EXPECT_TRUE(checked().empty());
    EXPECT_TRUE(host.progressOfWork().isEmpty());
    EXPECT_EQ(noDataErrorMessage(), "No error has been found with the data, You can proceed with compilation process");
}

// The data set is read beside the event loop: closing the progress display during the
// read stops the check, which then says it never ran rather than that nothing failed.
TEST_P(DataCheckTest, ClosingTheProgressDisplayDuringTheReadStopsTheCheck) {
    // Both weights are 0, so a check that ran to its end would report two errors; an empty list
    // can then only come from the stop.
    outlet(1, "O-1", 0.0, 0.0);
    item(1, P1, true);
    // The read is held so that it is still running when the display is closed at the first yield.
    // It must be released before the second check, which reads the same table.
    holdReads(QStringLiteral("tblProd"));
    host.cancelAtWorkYield = 1;
    const DataCheckOutcome outcome = PreCompileDataCheck(ctx);
    releaseReads(QStringLiteral("tblProd"));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_GE(host.yields, 1);

    // The display closed in that run stops no read of the next: weight and adjusted weight.
    host.cancelAtWorkYield = -1;
    const std::vector<DataCheckError> errors = checked();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rule, R::MissingOutletWeight);
    EXPECT_EQ(errors[1].rule, R::MissingAdjustedOutletWeight);
}

TEST_P(DataCheckTest, QueryErrorsReachTheCaller) {
    outlet(1, "O-1");
    item(1, P1, true);
    // The data set has a row here, so the classification is read and its failure must come
    // through.
    exec(QStringLiteral("DROP TABLE tblICPSPD"));
    const AppError e = raised([&] { PreCompileDataCheck(ctx); });
    EXPECT_EQ(e.source(), "GetCPI, ZOREngine");
    // tblICPSPD is still missing, so the error's source also shows the order: the weight date
    // fails before the classification is reached.
    settings.preset(QStringLiteral("DefaultWeightDate"), QStringLiteral("not a date"));
    EXPECT_EQ(raised([&] { PreCompileDataCheck(ctx); }).source(), "GerPreCompileDataCheck, ZOREngine");
    // The read's own failure, on its connection beside the event loop, reaches the caller too.
    settings.preset(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
    // Both tables are gone now, and the data set's read is the one that fails first.
    exec(QStringLiteral("DROP TABLE tblEstWeight"));
    EXPECT_EQ(raised([&] { PreCompileDataCheck(ctx); }).source(), "GerPreCompileDataCheck, ZOREngine");
}

// The example register passes the check whole; a fault planted in it is found, and
// nothing else.
TEST_P(DataCheckTest, TheExampleRegisterIsChecked) {
    loadExample();
    EXPECT_TRUE(checked().empty());
    const int estSN = scalar("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5").toInt();
    // MIN over no rows is Null and reads as 0, which would let the update below change nothing.
    ASSERT_GT(estSN, 0);
    exec(QStringLiteral("UPDATE tblEst SET EstID = NULL WHERE EstSN = ?"), {estSN});
    const std::vector<DataCheckError> errors = checked();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rule, R::MissingOutletID);
    EXPECT_EQ(errors[0].estSN.toInt(), estSN);
}

VAD_BOTH_KINDS(DataCheckTest);

// Rows the database cannot give (the data set holds status 5 only), built by hand.
TEST(DataCheckRows, StatusRulesOnOutletsOfOtherStatuses) {
    // The cells below are filled by position, so the order of these names matters. Columns not
    // filled, such as Share and EstName, play no part in the rules tested.
    const QStringList names{"EstSN", "EstID",  "EstWeight",   "EstAdjWeight", "Code",       "Weight",
                            "Share", "IsProd", "SampleGroup", "EstStatus",    "EstSICcode", "EstName"};
    struct Row {
        int estSN;
        QVariant status;
        QVariant estWeight, adjusted;
        bool isProd;
        QVariant weight;
    };
    // A status is missing when it is Null or 0; 7 is a status, but the weight rules of row 3 apply
    // to status 5 only. Row 4 has status 5: its Null outlet weight is reported as the adjusted
    // weight missing despite the 3, and its variety weight of 0 counts as missing.
    const std::vector<Row> rows = {
        {1, QVariant(), 10.0, 10.0, true, 8.0},      // no status
        {2, 0, 10.0, 10.0, true, 8.0},               // status 0
        {3, 7, QVariant(), 0.0, false, QVariant()},  // not 5: neither adjusted weight nor variety weight
        {4, 5, QVariant(), 3.0, false, 0.0},
    };
    // One row more than is filled; it must add no error to the expected list.
    QueryResult set(names, int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r) {
        const Row& row = rows[size_t(r)];
        set.cell(r, 0) = row.estSN;
        set.cell(r, 1) = QStringLiteral("O-%1").arg(row.estSN);
        set.cell(r, 2) = row.estWeight;
        set.cell(r, 3) = row.adjusted;
        set.cell(r, 4) = row.isProd ? P1 : P1a;
        set.cell(r, 5) = row.weight;
        set.cell(r, 7) = row.isProd;
        set.cell(r, 9) = row.status;
    }
    QueryResult classification(QStringList{"Code", "CCode", "Digit", "Title"}, 1);
    // The blank in front must be trimmed when codes are compared, or the products of rows 1 and 2
    // would be reported as not in the classification.
    classification.cell(0, 0) = QStringLiteral(" ") + P1;
    classification.cell(0, 2) = 7;
    const std::vector<DataCheckError> errors = CheckDataRows(set, classification);
    std::vector<std::pair<int, DataCheckRule>> got;
    for (const DataCheckError& e : errors)
        got.emplace_back(e.estSN.toInt(), e.rule);
    // Row 3's variety follows row 2's product of another outlet: same 13 characters.
    EXPECT_EQ(got, (std::vector<std::pair<int, DataCheckRule>>{{1, R::MissingOutletStatus},
                                                               {2, R::MissingOutletStatus},
                                                               {4, R::MissingAdjustedOutletWeight},
                                                               {4, R::MissingVarietyWeight}}));
}

TEST(DataCheckRows, TheOutletRulesAreTheOnesThatOpenTheOutletWindow) {
    // Whether a rule concerns the outlet is told in two ways, by the error's text and by the rule
    // itself. Both must agree for each rule, so a changed text or a new rule has to be carried
    // into both.
    const std::vector<std::pair<DataCheckRule, bool>> rules = {
        {R::MissingOutletID, true},      {R::ProductCodeLength, false},          {R::VarietyCodeLength, false},
        {R::VarietyNotOfProduct, false}, {R::ProductNotInClassification, false}, {R::MissingOutletStatus, true},
        {R::MissingOutletWeight, true},  {R::MissingAdjustedOutletWeight, true}, {R::MissingVarietyWeight, false}};
    for (const auto& [rule, outletRule] : rules) {
        SCOPED_TRACE(dataCheckErrorType(rule).toStdString());
        EXPECT_EQ(isOutletErrorType(dataCheckErrorType(rule)), outletRule);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((DataCheckError{{}, {}, {}, rule, {}}.isOutletRule()), outletRule);
    }
    // The caption keeps its plural for a single error.
    EXPECT_EQ(dataCheckCaption(1), "Check Data Error: Found Total 1 Errors.");
}

}  // namespace
