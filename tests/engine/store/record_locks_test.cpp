#include "engine/queries/basket_read.h"
#include "engine/store/record_locks.h"
#include "engine/weights/weight_batch_store.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/kill_harness.h"
#include "tests/support/qstring_printer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

const SqlDialect& server() { return SqlDialect::forKind(SqlDialect::Kind::PostgreSQL); }

// The keys a lock statement binds, in their order, as "12|B|2024-01-01" lines.
QStringList boundKeys(const SqlStatement& lock, int parts) {
    QStringList keys;
    for (int i = 0; i + parts <= lock.params.size(); i += parts) {
        QStringList key;
        for (int p = 0; p < parts; ++p) {
            const QVariant& v = lock.params.at(i + p);
            key << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        keys << key.join(QLatin1Char('|'));
    }
    return keys;
}

// The statements that take locks, without those that bound them.
QList<SqlStatement> lockStatements(const QList<SqlStatement>& statements) {
    QList<SqlStatement> locks;
    for (const SqlStatement& s : statements)
        if (isLockStatement(s.text))
            locks << s;
    return locks;
}

TEST(RecordLockOrder, KeysLockInKeyOrderWhateverTheOrderAndTypeTheyCameIn) {
    // Outlets by number (2, 12, 100; as texts they would go 100, 12, 2), codes by their
    // bytes ("B" 0x42 before "a" 0x61, "é" 0xC3 0xA9 after "z"), dates by day.
    const QDate jan(2024, 1, 1);
    const QDate feb(2024, 2, 1);
    const QList<QVariantList> keys = {
        {100, QStringLiteral("b"), feb}, {QStringLiteral("12"), QStringLiteral("é"), jan},
        {2, QStringLiteral("b"), feb},   {12, QStringLiteral("B"), jan},
        {2, QStringLiteral("b"), jan},   {100, QStringLiteral("a_1"), jan},
        {2, QStringLiteral("z"), jan},   {2, QStringLiteral("b"), jan},  // twice: locked once
    };
    const QList<SqlStatement> statements =
        RecordLocks()
            .records(QStringLiteral("tblPrice"), RecordLocks::keyOf(QStringLiteral("tblPrice")), keys)
            .statements(server());
    // Each lock after the statement that bounds it by what is left of the save's bound,
    // and one after the last that gives the save's other statements their bound back.
    ASSERT_EQ(statements.size(), 3);
    EXPECT_TRUE(statements.at(0).text.contains(QStringLiteral("set_config('statement_timeout', bound, true)")));
    EXPECT_TRUE(statements.at(2).text.contains(QStringLiteral("ELSE budget || 'ms' END, true)")));
    const QList<SqlStatement> locks = lockStatements(statements);
    EXPECT_EQ(boundKeys(locks.at(0), 3),
              QStringList({"2|b|2024-01-01", "2|b|2024-02-01", "2|z|2024-01-01", "12|B|2024-01-01", "12|é|2024-01-01",
                           "100|a_1|2024-01-01", "100|b|2024-02-01"}));
    // The server locks the rows found in the same order: texts by their bytes there too.
    EXPECT_TRUE(locks.at(0).text.startsWith(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM tblPrice WHERE ")));
    EXPECT_TRUE(locks.at(0).text.endsWith(
        QStringLiteral(" ORDER BY EstSN, ([Code]) COLLATE \"C\", [Date] FOR UPDATE) AS locked")))
        << locks.at(0).text.toStdString();
    // SQLite's write transaction holds every other writer off: nothing to lock.
    EXPECT_TRUE(RecordLocks()
                    .records(QStringLiteral("tblPrice"), RecordLocks::keyOf(QStringLiteral("tblPrice")), keys)
                    .statements(SqlDialect::forKind(SqlDialect::Kind::SQLite))
                    .isEmpty());
}

TEST(RecordLockOrder, TablesLockByNameAndANationalListAFewHundredKeysAStatement) {
    QList<QVariantList> outlets;
    for (int sn = 650; sn >= 1; --sn)
        outlets.append({sn});
    const QList<SqlStatement> locks = lockStatements(
        RecordLocks()
            .records(QStringLiteral("tblProd"), RecordLocks::keyOf(QStringLiteral("tblProd")),
                     {{7, QStringLiteral("01.1.1.1.1_01")}})
            .rowsWhere(QStringLiteral("tblItemWeight"))
            .records(QStringLiteral("tblItemWeight"), RecordLocks::keyOf(QStringLiteral("tblItemWeight")),
                     {{QStringLiteral("11"), QStringLiteral("North")}})
            .records(QStringLiteral("tblEst"), {QStringLiteral("EstSN")}, outlets)
            .rowsWhere(QStringLiteral("tblPrice"), {QStringLiteral("[Date] = ?"), {QDate(2024, 1, 1)}})
            .statements(server()));
    ASSERT_EQ(locks.size(), 6);
    // tblest, tblitemweight, tblprice, tblprod: the order of their names' bytes.
    EXPECT_TRUE(locks.at(0).text.contains(QLatin1String("FROM tblEst WHERE")));
    EXPECT_TRUE(locks.at(1).text.contains(QLatin1String("FROM tblEst WHERE")));
    EXPECT_TRUE(locks.at(2).text.contains(QLatin1String("FROM tblEst WHERE")));
    // A table locked whole holds off row locks of it too (FOR UPDATE), and its rows are
    // held with it.
    EXPECT_EQ(locks.at(3).text, QStringLiteral("LOCK TABLE tblItemWeight IN EXCLUSIVE MODE"));
    EXPECT_TRUE(locks.at(4).text.contains(QLatin1String("FROM tblPrice WHERE [Date] = ? ORDER BY")));
    EXPECT_TRUE(locks.at(5).text.contains(QLatin1String("FROM tblProd WHERE")));
    // 650 outlets: 300, 300 and 50, each statement's keys after the one before's.
    QStringList all;
    for (int i = 1; i <= 3; ++i) {
        const QStringList keys = boundKeys(locks.at(i - 1), 1);
        EXPECT_EQ(keys.size(), i < 3 ? 300 : 50);
        all += keys;
    }
    QStringList expected;
    for (int sn = 1; sn <= 650; ++sn)
        expected << QString::number(sn);
    EXPECT_EQ(all, expected);
}

// Another user's save, on a connection of its own, that holds its records until it ends.
class Colleague {
public:
    explicit Colleague(const EngineContext& ctx)
        : db_(Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kName)),
          dialect_(SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite)) {
        execStatement(db_, dialect_, {dialect_.beginWrite()});
    }
    ~Colleague() {
        db_.rollback();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    // The prices of the outlet locked as a save of them locks them.
    void holdPricesOf(int estSN) { hold(QStringLiteral("tblPrice"), QStringLiteral("EstSN = ?"), {estSN}); }
    // The rows of table that where selects, as a save of them locks them (on a file the
    // write transaction already holds them all).
    void hold(const QString& table, const QString& where, const QVariantList& params) {
        if (dialect_.kind() == SqlDialect::Kind::PostgreSQL)
            execStatement(db_, dialect_,
                          {QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE").arg(table, where), params});
    }
    void done() { execStatement(db_, dialect_, {QStringLiteral("ROLLBACK")}); }
    // A write of their save, and its end with what it wrote stored.
    void write(const SqlStatement& statement) { execStatement(db_, dialect_, statement); }
    void commit() { execStatement(db_, dialect_, {QStringLiteral("COMMIT")}); }

private:
    inline static const QString kName = QStringLiteral("colleague");
    QSqlDatabase db_;
    const SqlDialect& dialect_;
};

// A command of the tables that write stored rows, by what the user did.
struct Writer {
    const char* what;
    std::function<bool()> run;  // false: refused without raising
};

const QString Code = QStringLiteral("11.01.11.1_01a");
const QDate Jan(2024, 1, 1);

class RecordLockWaitTest : public BasketTest {
protected:
    void arrange() override {
        for (int sn = 1; sn <= 2; ++sn) {
            addOutlet(sn, 5);
            addProd(sn, Code, 0, 1);
            addPrice(sn, Code, Jan, 10);
        }
    }
    double stored(int estSN) {
        return scalar(QStringLiteral("SELECT Value1 FROM tblPrice WHERE EstSN = ?"), {estSN}).toDouble();
    }
};

TEST_P(RecordLockWaitTest, AnotherUsersSaveHoldsOnlyItsOwnRecordsAndAWaitEndsWithAMessage) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString busy = QStringLiteral("Another user is saving these records. Nothing has been saved; try again once "
                                        "their save is done.");
    // The bound shortened for the test, the program's own again after.
    constexpr int kBoundMs = 500;
    struct ShortBound {
        const QString& connection;
        explicit ShortBound(const QString& c) : connection(c) {
            setLockWaitMs(kBoundMs);
            Connections::release(connection);
        }
        ~ShortBound() {
            setLockWaitMs(kLockWaitSeconds * 1000);
            Connections::release(connection);
        }
    } shortBound(ctx.connString);
    {
        Colleague colleague(ctx);
        colleague.holdPricesOf(1);
        QElapsedTimer waited;
        waited.start();
        if (isPg()) {
            // A record nobody else is saving is stored at once.
            EXPECT_TRUE(engine().SavePrices({{Code, 2, Jan, 22, QStringLiteral("Actual")}}));
            EXPECT_LT(waited.elapsed(), 3000);
            EXPECT_EQ(stored(2), 22);
            waited.restart();
        }
        // One that another user is saving waits for the bound (on a file, the whole file
        // is theirs until they end), then says so in the program's words.
        const AppError error = raised([&] { engine().SavePrices({{Code, 1, Jan, 11, QStringLiteral("Actual")}}); });
        EXPECT_EQ(error.number(), ErrorNumber::RecordsBusy);
        EXPECT_EQ(error.description(), busy);
        EXPECT_EQ(error.source(), QStringLiteral("SavePrices, ZOREngine"));
        EXPECT_GE(waited.elapsed(), kBoundMs - 200);
        EXPECT_LT(waited.elapsed(), kBoundMs + 5000);
        colleague.done();
    }
    EXPECT_EQ(stored(1), 10);
    // Once the other save ended, the same save stores.
    EXPECT_TRUE(engine().SavePrices({{Code, 1, Jan, 11, QStringLiteral("Actual")}}));
    EXPECT_EQ(stored(1), 11);
}

VAD_BOTH_KINDS(RecordLockWaitTest);

// Every command that changes stored rows waits for another user's save of them only as
// long as the bound, then ends in the program's words, having changed nothing. The server
// database's own shorter bound (a quarter of a second) keeps the table quick.
class EveryWriterTest : public BasketTest {
protected:
    void arrange() override {
        addOutlet(1, 5);
        addOutletWeight(1, 3);
        addProd(1, Code, 0, 1);
        addWeight(1, Code, 2, 0.5);
        addPrice(1, Code, Jan, 10, QStringLiteral("Imputed"));
        exec(QStringLiteral("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('11', 'North', 4)"));
        exec(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '250ms'").arg(pgDatabase));
        Connections::release(ctx.connString);
    }
    // What run told, a refusal or its error, and how long it waited meanwhile.
    QString toldAfterWaiting(const std::function<bool()>& run, qint64& waitedMs) {
        QElapsedTimer waited;
        waited.start();
        QString told;
        try {
            if (!run())
                told = host.messages.join(QLatin1Char('\n'));
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::RecordsBusy);
            told = error.description();
        }
        waitedMs = waited.elapsed();
        return told;
    }
    // Every row of the register, to see that nothing changed.
    QStringList everything() {
        QStringList rows;
        for (const char* table : {"tblEst", "tblEstWeight", "tblProd", "tblProdWeight", "tblPrice", "tblItemWeight"})
            rows += rowTexts(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    }
};

TEST_P(EveryWriterTest, AWriterOfRecordsAnotherUserIsSavingWaitsTheBoundAndSaysSo) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QDate Feb(2024, 2, 1);
    const ZOREngine e = engine();
    const Writer cases[] = {
        {"a save of prices",
         [&] {
             return e.SavePrices({{Code, 1, Jan, 11, QStringLiteral("Actual")}});
         }},
        {"the price history's delete", [&] { return e.DelObs(1, Code, Jan); }},
        {"the price history's date move", [&] { return e.UpdateObsDate(1, Code, Jan, Feb); }},
        {"the imputed-price removal", [&] { return e.DelImputedPrice(); }},
        {"a code renamed", [&] { return e.UpdateProdCode(1, Code, Code + QStringLiteral("x")); }},
        {"a variety cloned", [&] { return e.CloneTrans(1, Code); }},
        {"a product deleted", [&] { return e.DelProd(1, Code); }},
        {"every product made active", [&] { return e.ActivateProd(); }},
        {"a product weight", [&] { return e.SaveProdWeight(1, Code, QDate(2000, 1, 1), 7.0, 0.7); }},
        {"an outlet deleted", [&] { return e.DelEst(QStringLiteral("1")); }},
        {"an outlet cloned", [&] { return e.CloneEst(1); }},
        {"an outlet's weight", [&] { return e.SaveEstWeight(1, 9, QDate(2000, 1, 1)); }},
        {"the weight date moved", [&] { return e.UpDateWeight(QDate(2000, 1, 1), Feb); }},
        {"an item's weight", [&] { return e.SaveWeightByItem(QStringLiteral("11"), QStringLiteral("North"), 8); }},
        {"a weights run",
         [&] {
             WeightWrite::Kind failed = WeightWrite::Kind::Product;
             WeightBatchStore(ctx).applyWeightWrites({{WeightWrite::Kind::Outlet, 1, {}, Feb, 6, 0}}, failed);
             return true;
         }},
    };
    const QStringList before = everything();
    for (const Writer& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        Colleague colleague(ctx);
        for (const char* table : {"tblEst", "tblEstWeight", "tblProd", "tblProdWeight", "tblPrice"})
            colleague.hold(QLatin1String(table), QStringLiteral("EstSN = ?"), {1});
        colleague.hold(QStringLiteral("tblItemWeight"), QStringLiteral("ItemCode = ?"), {QStringLiteral("11")});
        qint64 waited = 0;
        const QString told = toldAfterWaiting(c.run, waited);
        EXPECT_GE(waited, 200);
        EXPECT_LT(waited, 8000);
        // Told in the program's words, never the server's, and never a silent failure.
        EXPECT_TRUE(told.startsWith(QStringLiteral("Another user is saving these records."))) << told.toStdString();
        colleague.done();
        EXPECT_EQ(everything(), before);
    }
}

VAD_SERVER_KIND(EveryWriterTest);

// A clone, a delete and a rename from the product window stand under the outlet, and a
// clone copies every row of its variety: each waits for another user's save that holds
// one of them (the outlet, as its delete holds it; a price, a report row or the
// variety-code entry of the variety, as their saves hold them), then says so, having
// changed nothing. Without its lock it would copy, delete or rename at once.
TEST_P(EveryWriterTest, ACloneDeleteOrRenameWaitsForTheOutletAndVarietyAnotherUserIsSaving) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Digit, [Code], Curr_Date, DIZ) "
                        "VALUES (1, 2, 2, 8, ?, ?, 101)"),
         {Code, Jan});
    exec(QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, 'Rice', TRUE)"),
         {Code, Code.left(13)});
    const ZOREngine e = engine();
    struct Held {
        const char* what;
        QString table, where;
        QVariantList params;
    };
    const Held outlet{"the outlet", QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {1}};
    const auto ofVariety = [](const char* what, const char* table) {
        return Held{what, QLatin1String(table), QStringLiteral("EstSN = ? AND [Code] = ?"), {1, Code}};
    };
    const Held entry{
        "the variety's code entry", QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {Code}};
    const BasketRead basket(1, e.GetProd(1), e.GetProdWtByOutlet(1), QDate(2000, 1, 1), e.GetEstWeight(1));
    const RecordWrite deletion = basket.rowDeletion(Code, true);
    BasketSave rename;
    rename.estSN = 1;
    rename.renames = {{Code, Code + QStringLiteral("x")}};
    struct Case {
        const char* what;
        Held held;
        std::function<bool()> run;
    };
    const auto clone = [&] { return e.CloneTrans(1, Code); };
    const Case cases[] = {
        {"a variety cloned", outlet, clone},
        {"a variety cloned", ofVariety("a price of the variety", "tblPrice"), clone},
        {"a variety cloned", ofVariety("a report row of the variety", "tblReport"), clone},
        {"a variety cloned", entry, clone},
        {"a variety deleted in its window", outlet, [&] { return e.DelProd(1, Code, &deletion); }},
        {"a variety renamed by its window's Save", outlet,
         [&] {
             e.SaveBasket(rename);
             return true;
         }},
    };
    const auto stored = [&] {
        QStringList rows = everything();
        for (const char* table : {"tblReport", "tblCountryVCode", "tblClone"})
            rows += rowTexts(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.held.what);
        host.messages.clear();
        Colleague colleague(ctx);
        colleague.hold(c.held.table, c.held.where, c.held.params);
        qint64 waited = 0;
        const QString told = toldAfterWaiting(c.run, waited);
        EXPECT_GE(waited, 200);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Another user is saving these records."))) << told.toStdString();
        colleague.done();
        EXPECT_EQ(stored(), before);
    }
}

// tblEstWeight has no key that keeps a second row of an outlet out. Another user's save
// of an outlet's weight, which has locked the outlet as such a save does and added the
// outlet's first weight row but not yet ended: every save that may add that row waits for
// it (the bound, shortened to a quarter of a second on both kinds) and says so, storing nothing; once
// theirs is stored, the same save rewrites their row instead of adding a second.
class OutletWeightRowTest : public BasketTest {
protected:
    void TearDown() override {
        setLockWaitMs(kLockWaitSeconds * 1000);
        DbTest::TearDown();
    }
    void arrange() override {
        setLockWaitMs(250);
        addOutlet(1, 5);
        if (isPg()) {
            exec(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '250ms'").arg(pgDatabase));
            Connections::release(ctx.connString);
        }
    }
    // The outlet's weight rows: their weights, those of January marked.
    QStringList weightRows() {
        return rowTexts(QStringLiteral("SELECT EstWeight, CASE WHEN [Date] = ? THEN 'Jan' ELSE 'other' END FROM "
                                       "tblEstWeight WHERE EstSN = 1"),
                        {Jan});
    }
    // What run told while another user's save, which locked outlet 1 and made their
    // insert, had not yet ended; theirs is stored after.
    QString toldWhileAnotherUserAdds(const SqlStatement& insert, const std::function<bool()>& run) {
        host.messages.clear();
        QString told;
        Colleague colleague(ctx);
        colleague.hold(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {1});
        colleague.write(insert);
        try {
            if (!run())
                told = host.messages.join(QLatin1Char('\n'));
        } catch (const AppError& error) {
            told = error.description();
        }
        colleague.commit();
        return told;
    }
};

TEST_P(OutletWeightRowTest, ASecondSaveOfAnOutletsFirstWeightWaitsForTheFirstAndRewritesItsRow) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const ZOREngine e = engine();
    const Writer cases[] = {
        {"an outlet's weight", [&] { return e.SaveEstWeight(1, 9, Jan); }},
        {"the product window's outlet weight", [&] { return e.SaveWeight(1, 9, Jan); }},
        {"the product window's Save",
         [&] {
             BasketSave save;
             save.estSN = 1;
             save.outletWeight = BasketSave::OutletWeight{9, Jan, {}};
             e.SaveBasket(save);
             return true;
         }},
        {"the outlet weights window's Update",
         [&] {
             OutletWeightUpdate update;
             update.date = Jan;
             update.rows = {{1, QStringLiteral("Outlet"), 9}};
             return e.UpdateEstWeights(update).written;
         }},
        {"a weights run",
         [&] {
             WeightWrite::Kind failed = WeightWrite::Kind::Product;
             WeightBatchStore(ctx).applyWeightWrites({{WeightWrite::Kind::Outlet, 1, {}, Jan, 9, 0}}, failed);
             return true;
         }},
    };
    for (const Writer& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tblEstWeight"));
        const QString told = toldWhileAnotherUserAdds(
            {QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (1, ?, 5, 5)"),
             {Jan}},
            c.run);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Another user is saving these records."))) << told.toStdString();
        EXPECT_EQ(weightRows(), QStringList{QStringLiteral("5|Jan")});
        ASSERT_TRUE(c.run());
        EXPECT_EQ(weightRows(), QStringList{QStringLiteral("9|Jan")});
    }
}

VAD_BOTH_KINDS(OutletWeightRowTest);

// Nor does tblProdWeight keep a second weight row of a product out. Another user's save
// that has locked the outlet and added the product's January weight row but not yet
// ended: every save that may add that row waits for it and says so, storing nothing;
// once theirs is stored, the same save rewrites their row instead of adding a second.
class ProductWeightRowTest : public OutletWeightRowTest {
protected:
    void arrange() override {
        OutletWeightRowTest::arrange();
        addProd(1, Code, 0, 1);
    }
    QStringList productWeightRows() {
        return rowTexts(QStringLiteral("SELECT Weight, Share FROM tblProdWeight WHERE EstSN = 1 AND [Code] = ? AND "
                                       "[Date] = ?"),
                        {Code, Jan});
    }
};

TEST_P(ProductWeightRowTest, ASecondSaveOfAProductsWeightRowWaitsForTheFirstAndRewritesItsRow) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const ZOREngine e = engine();
    const Writer cases[] = {
        {"a product weight", [&] { return e.SaveProdWeight(1, Code, Jan, 9.0, 0.5); }},
        {"the product window's Save",
         [&] {
             ProductRow row;
             row.isVariety = true;
             row.code = Code;
             row.weight = 9;
             row.share = 0.5;
             row.estSN = 1;
             row.weightDate = Jan;
             BasketSave save;
             save.estSN = 1;
             save.rows = {{row, ProductParts{false, true}}};
             e.SaveBasket(save);
             return true;
         }},
        {"the distribution window's Save",
         [&] {
             DistributionSave save;
             save.date = Jan;
             save.rows = {{false, 1, Code, 9.0, 0.5}};
             return e.SaveDistribution(save).isEmpty();
         }},
        {"a weights run",
         [&] {
             WeightWrite::Kind failed = WeightWrite::Kind::Outlet;
             WeightBatchStore(ctx).applyWeightWrites({{WeightWrite::Kind::Product, 1, Code, Jan, 9, 0.5}}, failed);
             return true;
         }},
    };
    for (const Writer& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tblProdWeight"));
        const QString told =
            toldWhileAnotherUserAdds({QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], "
                                                     "Weight, Share) VALUES (1, ?, ?, 5, 0.25)"),
                                      {Code, Jan}},
                                     c.run);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Another user is saving these records."))) << told.toStdString();
        EXPECT_EQ(productWeightRows(), QStringList{QStringLiteral("5|0.25")});
        ASSERT_TRUE(c.run());
        EXPECT_EQ(productWeightRows(), QStringList{QStringLiteral("9|0.5")});
    }
}

VAD_BOTH_KINDS(ProductWeightRowTest);

// A part of the engine that opens its transactions itself, as every store does.
class TransactionProbe : public virtual EngineCore {
public:
    explicit TransactionProbe(const EngineContext& context) : EngineCore(context) {}
    using EngineCore::inTransaction;
};

using SaveClashTest = RecordLockWaitTest;

TEST_P(SaveClashTest, ADeadlockIsTriedOnceMoreThenToldInTheProgramsWords) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // What the server answers one of two saves that wait on each other.
    const QString deadlock =
        QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END $$");
    const TransactionProbe probe(ctx);
    struct Case {
        const char* what;
        int failures;  // tries that meet a deadlock
        bool stored;
    };
    for (const Case c : {Case{"the retry goes through", 1, true}, Case{"the retry meets one too", 2, false}}) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE tblPrice SET Value1 = 10"));
        int tries = 0;
        const auto save = [&] {
            probe.inTransaction([&](Transaction& tx) {
                tx.exec({QStringLiteral("UPDATE tblPrice SET Value1 = 12 WHERE EstSN = 1")});
                if (++tries <= c.failures)
                    tx.exec({deadlock});
            });
        };
        if (c.stored) {
            save();
        } else {
            const AppError error = raised(save);
            EXPECT_EQ(error.number(), ErrorNumber::SavedAtOnce);
            EXPECT_EQ(error.description(), QStringLiteral("Another user saved these records at the same moment. "
                                                          "Nothing has been saved; try again."));
        }
        EXPECT_EQ(tries, 2);
        EXPECT_EQ(stored(1), c.stored ? 12 : 10);
    }
}

VAD_SERVER_KIND(SaveClashTest);

// Another instance of the program saving prices, in a process of its own: each line
// asked of it saves its whole sheet as one save.
class PriceSaver {
public:
    // lockWaitMs: the bound of its saves' waits, shortened for a test that waits it out.
    PriceSaver(const QString& connection, const QString& sheet, const QList<PriceObservation>& prices,
               int lockWaitMs = kLockWaitSeconds * 1000) {
        QByteArray lines;
        for (const PriceObservation& p : prices)
            lines += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                         .arg(p.code)
                         .arg(p.estSN)
                         .arg(p.date.toString(Qt::ISODate))
                         .arg(p.value)
                         .arg(p.flag)
                         .toUtf8();
        QFile file(sheet);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
            ADD_FAILURE() << "cannot write " << sheet.toStdString();
        file.close();
        child_.start(SaveChildPath(), {QStringLiteral("--lock-wait-ms"), QString::number(lockWaitMs), connection,
                                       QStringLiteral("save-prices-rounds"), sheet});
        ready = nextLine(60000).startsWith(QLatin1String("READY"));
    }
    ~PriceSaver() {
        child_.closeWriteChannel();
        if (!child_.waitForFinished(60000))
            child_.kill();
    }
    void ask() {
        child_.write("save\n");
        child_.waitForBytesWritten(10000);
    }
    // "SAVED n" or "REFUSED n", the messages before it kept; empty when none came in time.
    QString answer(int ms = 60000) {
        for (;;) {
            const QString line = nextLine(ms);
            if (line.isEmpty() || !line.startsWith(QLatin1String("MESSAGE ")))
                return line;
            messages << line.mid(8);
        }
    }
    // Whether an answer is in or comes within ms.
    bool answered(int ms) { return child_.canReadLine() || (child_.waitForReadyRead(ms) && child_.canReadLine()); }

    bool ready = false;
    QStringList messages;

private:
    QString nextLine(int ms) {
        while (!child_.canReadLine())
            if (!child_.waitForReadyRead(ms))
                return {};
        return QString::fromUtf8(child_.readLine()).trimmed();
    }
    QProcess child_;
};

class TwoInstancesTest : public BasketTest {
protected:
    static constexpr int kOutlets = 20, kCodes = 5;
    static QString code(int c) { return QStringLiteral("11.01.11.1_0%1a").arg(c); }
    void arrange() override {
        for (int sn = 1; sn <= kOutlets; ++sn)
            addOutlet(sn, 5);
    }
    // The prices of outlets first to last, at base plus the outlet's number.
    static QList<PriceObservation> prices(int first, int last, double base) {
        QList<PriceObservation> list;
        // Opposite orders through and through: the codes of an outlet too.
        const int step = first <= last ? 1 : -1;
        for (int sn = first; sn != last + step; sn += step)
            for (int c = step > 0 ? 1 : kCodes; c >= 1 && c <= kCodes; c += step)
                list.append({code(c), sn, Jan, base + sn, QStringLiteral("Actual")});
        return list;
    }
    QString sheet(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(TwoInstancesTest, SavesOfTheSameOutletsInOppositeOrdersGoOneAfterTheOther) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // One instance saves outlets 1 to 20, the other 20 to 1, each code of an outlet in
    // turn, released together, round after round: on stored rows and on rows neither
    // finds stored (the unique index then decides).
    PriceSaver up(ctx.connString, sheet("up.tsv"), prices(1, kOutlets, 100));
    PriceSaver down(ctx.connString, sheet("down.tsv"), prices(kOutlets, 1, 200));
    ASSERT_TRUE(up.ready && down.ready);
    constexpr int kRounds = 24;
    QElapsedTimer took;
    took.start();
    for (int round = 1; round <= kRounds && took.elapsed() < 120000; ++round) {
        SCOPED_TRACE(round);
        if (round % 2 == 0)
            exec(QStringLiteral("DELETE FROM tblPrice"));
        up.ask();
        down.ask();
        EXPECT_EQ(up.answer(), QStringLiteral("SAVED %1").arg(round));
        EXPECT_EQ(down.answer(), QStringLiteral("SAVED %1").arg(round));
        // One save after the other: every price is the one of the save that came last.
        const int fromUp = count(QStringLiteral("tblPrice"), QStringLiteral("Value1 < 200"));
        const int fromDown = count(QStringLiteral("tblPrice"), QStringLiteral("Value1 >= 200"));
        EXPECT_EQ(fromUp + fromDown, kOutlets * kCodes);
        EXPECT_TRUE(fromUp == 0 || fromDown == 0) << fromUp << " and " << fromDown;
    }
    // Neither ever met the other's save: no message at all, no server text.
    EXPECT_EQ(up.messages, QStringList());
    EXPECT_EQ(down.messages, QStringList());
}

TEST_P(TwoInstancesTest, SavesOfDifferentOutletsNeverWaitOnEachOther) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec(QStringLiteral("DELETE FROM tblPrice"));
    ASSERT_TRUE(engine().SavePrices(prices(1, kOutlets, 1)));
    PriceSaver first(ctx.connString, sheet("first.tsv"), prices(1, kOutlets / 2, 100));
    PriceSaver second(ctx.connString, sheet("second.tsv"), prices(kOutlets, kOutlets / 2 + 1, 200));
    ASSERT_TRUE(first.ready && second.ready);
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        // Another user holds the first half's prices: the save of the second half goes
        // on at once, the first half's waits for them.
        Colleague colleague(ctx);
        for (int sn = 1; sn <= kOutlets / 2; ++sn)
            colleague.holdPricesOf(sn);
        first.ask();
        second.ask();
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(second.answer(), QStringLiteral("SAVED %1").arg(round));
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_FALSE(first.answered(200));
        colleague.done();
        EXPECT_EQ(first.answer(), QStringLiteral("SAVED %1").arg(round));
    }
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("Value1 >= 200 AND EstSN > ?"), {kOutlets / 2}),
              kOutlets / 2 * kCodes);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("Value1 >= 100 AND Value1 < 200")),
              kOutlets / 2 * kCodes);
    EXPECT_EQ(first.messages, QStringList());
    EXPECT_EQ(second.messages, QStringList());
}

VAD_SERVER_KIND(TwoInstancesTest);

// Three users save the same price while a fourth's save holds it: each waits in the
// queue of the one before, and each is told within the bound of its own save, the
// waits on the queue and on the record together (not a bound for each).
class QueuedSavesTest : public TwoInstancesTest {
protected:
    // The saves of this database waiting for a lock now (on a file nothing shows it).
    int waiting() {
        return isPg() ? scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                                              "'Lock' AND datname = current_database()"))
                            .toInt()
                      : 0;
    }
};

TEST_P(QueuedSavesTest, ASaveQueuedBehindTwoWaitingSavesIsToldWithinTheBound) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addPrice(1, code(1), Jan, 5);
    const QList<PriceObservation> price = {{code(1), 1, Jan, 7, QStringLiteral("Actual")}};
    // A shortened bound: the test waits it out three times over.
    constexpr int kBoundMs = 2000;
    PriceSaver first(ctx.connString, sheet("first.tsv"), price, kBoundMs);
    PriceSaver second(ctx.connString, sheet("second.tsv"), price, kBoundMs);
    PriceSaver third(ctx.connString, sheet("third.tsv"), price, kBoundMs);
    ASSERT_TRUE(first.ready && second.ready && third.ready);
    Colleague colleague(ctx);
    colleague.holdPricesOf(1);
    PriceSaver* savers[] = {&first, &second, &third};
    QElapsedTimer asked[3];
    for (int i = 0; i < 3; ++i) {
        savers[i]->ask();
        asked[i].start();
        // On a server each joins the queue before the next asks.
        QElapsedTimer deadline;
        deadline.start();
        while (isPg() && waiting() < i + 1 && deadline.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_LT(deadline.elapsed(), 10000) << "save " << i + 1 << " never waited";
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(savers[i]->answer(40000), QStringLiteral("REFUSED 1"));
        EXPECT_GE(asked[i].elapsed(), kBoundMs - 500);
        EXPECT_LT(asked[i].elapsed(), kBoundMs + 2500);
        EXPECT_EQ(savers[i]->messages,
                  QStringList{QStringLiteral("ERROR Another user is saving these records. Nothing has been saved; "
                                             "try again once their save is done.")});
    }
    colleague.done();
}

VAD_BOTH_KINDS(QueuedSavesTest);

}  // namespace
