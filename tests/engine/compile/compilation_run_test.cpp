#include "engine/compile/calc_common.h"
#include "engine/compile/compilation_run.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/engine/compile/register_loader.h"
#include "tests/support/qstring_printer.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace {

class CompilationRunTest : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        if (!IsSkipped())
            storeRegister(smallRegister());
    }
    static CompileRequest request(const QString& b, const QString& p, const QString& c) {
        CompileRequest r;
        r.baseMonth = b;
        r.prevMonth = p;
        r.currMonth = c;
        r.formula = 2;
        r.includeImputed = true;
        r.constantWeights = false;
        return r;
    }
    // The stored report of one month, by "label|level|code".
    std::map<QString, QueryResult> storedReport(const QDate& month) {
        std::map<QString, QueryResult> out;
        const QueryResult rows = query("SELECT ISIC, Digit, [Code], STPR, UpdateWeight, DIZ, STPR_Flag, "
                                       "UpdateWeight_Flag, PPI_Flag FROM tblReport WHERE Curr_Date = ? "
                                       "AND CompileMethod = 2 AND ImputeFormula = 2",
                                       {month});
        for (int r = 0; r < rows.rowCount(); ++r) {
            QueryResult one(rows.fieldNames(), 1);
            for (int f = 0; f < rows.fieldCount(); ++f)
                one.cell(0, f) = rows.cell(r, f);
            out[referenceKey(rows.cell(r, 0).toString(), rows.cell(r, 1).toInt(), rows.cell(r, 2).toString())] = one;
        }
        return out;
    }
    void expectStoredEquals(const QDate& month, const std::map<QString, ReferenceValues>& expected) {
        const auto stored = storedReport(month);
        ASSERT_EQ(stored.size(), expected.size());
        for (const auto& [key, want] : expected) {
            SCOPED_TRACE(key.toStdString());
            const auto it = stored.find(key);
            ASSERT_TRUE(it != stored.end());
            const QueryResult& got = it->second;
            EXPECT_NEAR(got.cell(0, 3).toDouble(), want.stpr, 1e-9);
            EXPECT_NEAR(got.cell(0, 4).toDouble(), want.weight, 1e-9);
            EXPECT_NEAR(got.cell(0, 5).toDouble(), want.index, 1e-9);
            EXPECT_EQ(got.cell(0, 6).toString(), want.flags[0] ? "Imputed" : "Actual");
            EXPECT_EQ(got.cell(0, 7).toString(), want.flags[1] ? "Imputed" : "Actual");
            EXPECT_EQ(got.cell(0, 8).toString(), want.flags[2] ? "Imputed" : "Actual");
        }
    }
};

TEST_P(CompilationRunTest, TwoStepRefusesBeforeWritingWhenItsSecondPassCannotRun) {
    CompileRequest r = request("01/2002", "02/2002", "03/2002");
    r.twoStep = true;
    const int prices = scalar("SELECT COUNT(*) FROM tblPrice").toInt();
    try {
        engine().RunCompilation(r);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains("02/2002")) << e.description().toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrice").toInt(), prices);
}

// A two-step imputation: the first pass writes the prices of the varieties whose
// index was imputed, the second compiles again chained on the stored previous month.
TEST_P(CompilationRunTest, TwoStepImputationWritesPricesAndStoresTheChainedSecondPass) {
    const TestRegister reg = smallRegister();
    // 02/2002 first, chained with the base month equal to the previous month.
    CompileRequest feb = request("01/2002", "01/2002", "02/2002");
    feb.chained = true;
    engine().RunCompilation(feb);
    ReferenceOptions o;
    o.base = o.prev = QDate(2002, 1, 1);
    o.curr = QDate(2002, 2, 1);
    o.chained = true;
    o.includeImputed = true;
    const auto febValues = referenceByOutlet(reg, o);
    expectStoredEquals(o.curr, febValues);

    CompileRequest mar = request("01/2002", "02/2002", "03/2002");
    mar.twoStep = true;
    const CompilationOutcome outcome = engine().RunCompilation(mar);
    EXPECT_EQ(outcome.passes, 2);

    // The first pass, not chained, worked out independently.
    o.base = QDate(2002, 1, 1);
    o.prev = QDate(2002, 2, 1);
    o.curr = QDate(2002, 3, 1);
    o.chained = false;
    const auto first = referenceByOutlet(reg, o);
    // Imputed indices: A-1's 02b (previous price 0) and B-2's 01b (no current price).
    const ReferenceValues& a = first.at(referenceKey("A-1", 8, "11.01.11.1_02b"));
    const ReferenceValues& b = first.at(referenceKey("B-2", 8, "11.01.11.1_01b"));
    ASSERT_TRUE(a.flags[2] && b.flags[2]);
    const double aPrev = 9.0 / a.stpr * 100.0;  // current read, previous 0
    const double bCurr = b.stpr / 100.0 * 7.5;  // previous read, current missing
    EXPECT_EQ(outcome.saved.pricesWritten, 2);
    const QueryResult imputed = query("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice "
                                      "WHERE Value1_Flag = 'Imputed' AND Updated IS NOT NULL ORDER BY EstSN");
    ASSERT_EQ(imputed.rowCount(), 2);
    EXPECT_EQ(imputed.cell(0, 1).toString(), QStringLiteral("11.01.11.1_02b"));
    EXPECT_EQ(toDate(imputed.cell(0, 2)), QDate(2002, 2, 1));
    EXPECT_NEAR(imputed.cell(0, 3).toDouble(), aPrev, 1e-9);
    EXPECT_EQ(imputed.cell(1, 1).toString(), QStringLiteral("11.01.11.1_01b"));
    EXPECT_EQ(toDate(imputed.cell(1, 2)), QDate(2002, 3, 1));
    EXPECT_NEAR(imputed.cell(1, 3).toDouble(), bCurr, 1e-9);

    // The second pass: chained on the stored 02/2002, with the imputed prices.
    TestRegister withImputed = reg;
    for (TestOutlet& outlet : withImputed)
        for (TestProduct& p : outlet.products)
            for (TestVariety& v : p.varieties) {
                if (outlet.estID == "A-1" && v.code == "11.01.11.1_02b")
                    for (TestObservation& obs : v.prices)
                        if (obs.date == QDate(2002, 2, 1))
                            obs = {obs.date, aPrev, "Imputed"};
                if (outlet.estID == "B-2" && v.code == "11.01.11.1_01b")
                    v.prices.push_back({QDate(2002, 3, 1), bCurr, "Imputed"});
            }
    o.chained = true;
    for (const auto& [key, v] : febValues)
        o.starts[key] = v.index;
    const auto second = referenceByOutlet(withImputed, o);
    expectStoredEquals(o.curr, second);
    // One set of the month: the second pass replaced the first.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport WHERE Curr_Date = ?", {o.curr}).toInt(), int(second.size()));
}

TEST_P(CompilationRunTest, ConstantWeightsReplaceTheAggregatesOnly) {
    CompileRequest r = request("01/2002", "02/2002", "03/2002");
    r.constantWeights = true;
    const CompilationOutcome withCw = engine().RunCompilation(r);
    r.constantWeights = false;
    const CompilationOutcome without = engine().RunCompilation(r);
    ASSERT_EQ(withCw.result.size(), without.result.size());
    for (int i = 0; i < withCw.result.size(); ++i) {
        if (withCw.chain.rows[size_t(i)].level == 8) {
            EXPECT_EQ(withCw.result.rows[size_t(i)].index(), without.result.rows[size_t(i)].index());
        }
    }
    // Beta's product 11.01.11.1_01 lost a variety's weight without constant weights.
    EXPECT_NE(withCw.result.rows[0].index().number(), without.result.rows[0].index().number());
    EXPECT_EQ(withCw.report.size(), withCw.chain.size());
}

TEST_P(CompilationRunTest, RunsByProductAndStoresItsSet) {
    CompileRequest r = request("01/2002", "02/2002", "03/2002");
    r.method = CompileMethod::Product;
    const CompilationOutcome out = engine().RunCompilation(r);
    ASSERT_FALSE(out.noData);
    EXPECT_EQ(out.chain.rows[0].desc, QStringLiteral("All Products"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 4").toInt(), out.report.size());
}

// The run's save removes the old set while the calculation runs; a row its save
// refuses takes that removal back with the rest: the old set stays as it was.
TEST_P(CompilationRunTest, ARunWhoseSaveIsRefusedLeavesTheOldSet) {
    const CompileRequest r = request("01/2002", "02/2002", "03/2002");
    ASSERT_FALSE(engine().RunCompilation(r).noData);
    const QString storedSet = "SELECT ISIC, Digit, [Code], EstSN, DIZ, Report_Date FROM tblReport "
                              "ORDER BY ISIC, Digit, [Code], EstSN";
    const QStringList before = rowTexts(storedSet);
    ASSERT_GT(before.size(), 2);
    // Every row of the new set but the first is refused.
    if (isPg()) {
        exec("CREATE FUNCTION refuse_new() RETURNS trigger AS $$ BEGIN "
             "IF (SELECT COUNT(*) FROM tblreport) > 0 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
             "LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse_new BEFORE INSERT ON tblreport FOR EACH ROW EXECUTE FUNCTION refuse_new()");
    } else {
        exec("CREATE TRIGGER refuse_new BEFORE INSERT ON tblReport WHEN (SELECT COUNT(*) FROM tblReport) > 0 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_THROW(engine().RunCompilation(r), AppError);
    EXPECT_EQ(rowTexts(storedSet), before);
    // Without the refusal the next run replaces the set whole.
    exec("DROP TRIGGER refuse_new" + QString(isPg() ? " ON tblreport" : ""));
    const CompilationOutcome again = engine().RunCompilation(r);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport").toInt(), again.report.size());
}

// A stop is told by the stage that heard it: in the build, as the build's (while its
// prices are read, as a stop of the wait for the database); in a chained build's link to
// the stored previous month, as the build's too, never dropped with the run going on;
// once the prices are built and before the save begins (the calculation, while the
// window still shows the build), as the compilation's; in the save, as the save's. Only
// the save's speaks of a save. Whichever, the stored set stays as it was and the next
// run goes through.
TEST_P(CompilationRunTest, AStopIsToldByTheStageThatHeardIt) {
    const CompileRequest r = request("01/2002", "02/2002", "03/2002");
    // The previous month stored, for a chained run to link to.
    CompileRequest feb = request("01/2002", "01/2002", "02/2002");
    feb.chained = true;
    ASSERT_FALSE(engine().RunCompilation(feb).noData);
    ASSERT_FALSE(engine().RunCompilation(r).noData);
    const QString storedSet = "SELECT ISIC, Digit, [Code], EstSN, DIZ, Report_Date FROM tblReport "
                              "ORDER BY ISIC, Digit, [Code], EstSN";
    const QStringList before = rowTexts(storedSet);
    const QString build = QStringLiteral("open Compile VAD Index by Outlet");
    const QString save = QStringLiteral("open Saving VAD Indices");
    // The prices of the months are read once the build has begun: by region it says so
    // first, and from then on their read waits until the stop breaks into it.
    bool pricesHeld = false;
    const BuildCaption holdThePrices = [&](const QString&) {
        if (!std::exchange(pricesHeld, true))
            holdReads(QStringLiteral("tblPrice"));
    };
    struct Stage {
        const char* name;
        CompileMethod method;
        BuildCaption caption;
        // Whether the user stops at this point of the progress displays.
        std::function<bool(const QStringList&)> stopsAt;
        QString told;
        bool chained = false;
        // Also right: where the stop broke into a read under way, the wait's words.
        bool orTheWaits = false;
    };
    const QString theWaits =
        QStringLiteral("The command was stopped while it waited for the database; nothing more of it was stored.");
    const auto buildClosed = [&](const QStringList& log) {
        const qsizetype built = log.lastIndexOf(build);
        return built >= 0 && log.indexOf(QStringLiteral("close"), built) > built;
    };
    // The link reads the stored month once the build's display has closed; the builder
    // says it is ready once the link is done.
    const auto inTheLink = [&](const QStringList& log) {
        return buildClosed(log) && !host.statuses.contains(QStringLiteral("Ready..."));
    };
    const Stage stages[] = {
        {"the price read", CompileMethod::Region, holdThePrices, [&](const QStringList&) { return pricesHeld; },
         theWaits},
        {"the build",
         CompileMethod::Outlet,
         {},
         [&](const QStringList& log) { return log.contains(build); },
         CalcMessage::cancelled()},
        {"the chained link", CompileMethod::Outlet, {}, inTheLink, CalcMessage::cancelled(), true, true},
        {"the calculation",
         CompileMethod::Outlet,
         {},
         [&](const QStringList& log) { return buildClosed(log) && !log.contains(save); },
         CalcMessage::calculationCancelled()},
        {"the save",
         CompileMethod::Outlet,
         {},
         [&](const QStringList& log) { return log.contains(save); },
         CalcMessage::saveCancelled()},
    };
    const QRegularExpression aSave(QStringLiteral("\\bsave\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        host.progressLog.clear();
        host.statuses.clear();
        bool stopped = false;
        host.duringYield = [&](int) {
            if (!stopped && stage.stopsAt(host.progressLog)) {
                host.setCancel(true);
                stopped = true;
            }
        };
        CompileRequest stageRequest = r;
        stageRequest.method = stage.method;
        stageRequest.chained = stage.chained;
        const AppError error = raised([&] { engine().RunCompilation(stageRequest, stage.caption); });
        host.duringYield = {};
        if (std::exchange(pricesHeld, false))
            releaseReads(QStringLiteral("tblPrice"));
        EXPECT_TRUE(stopped);
        EXPECT_EQ(error.number(), ErrorNumber::Cancelled);
        EXPECT_TRUE(error.description().contains(stage.told) ||
                    (stage.orTheWaits && error.description().contains(theWaits)))
            << error.description().toStdString();
        EXPECT_EQ(error.description().contains(aSave), stage.told == CalcMessage::saveCancelled())
            << error.description().toStdString();
        EXPECT_EQ(rowTexts(storedSet), before);
        host.setCancel(false);
    }
    EXPECT_FALSE(engine().RunCompilation(r).noData);
    EXPECT_EQ(rowTexts(storedSet).size(), before.size());
}

VAD_ALL_KINDS(CompilationRunTest);

}  // namespace

namespace {

// The example database as the build leaves it: the first-run options (here by
// outlet) find the stored compilation of 07/2002 and compile 08/2002 in two steps.
TEST(ExampleDatabaseFile, HoldsTheCompilationsAFirstRunChainsOn) {
    QTemporaryDir dir;
    const QString file = dir.filePath("example.db3");
    ASSERT_TRUE(QFile::copy(dataDir() + "RIV_Avuruva.db3", file));
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    RecordingHost host;
    EngineContext ctx;
    ctx.host = &host;
    ctx.connString = FileConnectionString(file);
    {
        ZOREngine e(ctx);
        for (int method : {2, 3, 4})
            for (int month = 2; month <= 7; ++month)
                for (int formula : {2, 5})
                    EXPECT_TRUE(e.HasStoredCompilation(QStringLiteral("%1/2002").arg(month, 2, 10, QLatin1Char('0')),
                                                       method, formula))
                        << method << " " << month << " " << formula;
        // The first-run options: by region, "Jevons:Laspeyres", 06/2002 to 08/2002, two steps.
        for (CompileMethod method : {CompileMethod::Region, CompileMethod::Outlet, CompileMethod::Product}) {
            CompileRequest r;
            r.baseMonth = "06/2002";
            r.prevMonth = "07/2002";
            r.currMonth = "08/2002";
            r.method = method;
            r.formula = 5;
            r.includeImputed = true;
            r.twoStep = true;
            const CompilationOutcome outcome = e.RunCompilation(r);
            EXPECT_EQ(outcome.passes, 2);
            EXPECT_GT(outcome.saved.rowsStored, 600);
            EXPECT_GT(outcome.result.rows[0].index().number(), 90.0);
            EXPECT_LT(outcome.result.rows[0].index().number(), 130.0);
        }
    }
    Connections::release(ctx.connString);
}

}  // namespace
