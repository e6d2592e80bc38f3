/*
 * Checks what CloneTrans writes when a variety is copied inside one outlet, how the copy's code is
 * numbered, and what DelProd later removes of it. The fixture stores one product with one variety
 * in outlet 1 and the same variety code in outlet 2, so a copy that strays across outlets shows up
 * in the row counts. The tests call the engine and then read the tables directly with SQL,
 * comparing the clone's rows, the source's rows and the collected host messages. Failures are
 * provoked by blocking inserts into a table, which shows whether a clone is stored whole or not at
 * all.
 */
#include "tests/engine/store/basket_fixture.h"

#include <functional>

namespace {

const QString P = QStringLiteral("11.01.11.1_02");
const QString Pa = P + QLatin1Char('a');

class CloningTest : public BasketTest {
protected:
    // The variety gets a value in each place a copy could lose one: a note, a weight with a share,
    // two prices of which the second carries both flags, and a variety-code entry under P. Outlet
    // 2 holds the same code with other values (group 1, price 9), so rows taken from the wrong
    // outlet would be noticed.
    void arrange() override {
        addOutlet(1, 5);
        addOutlet(2, 5);
        addProd(1, P, 4, 4);
        addProd(1, Pa, 0, 4, QStringLiteral("Basmati"));
        exec(QStringLiteral("UPDATE tblProd SET ProdNote = 'check size' WHERE [Code] = ?"), {Pa});
        addWeight(1, Pa, 8, 0.5);
        addPrice(1, Pa, QDate(2002, 1, 1), 3.25);
        addPrice(1, Pa, QDate(2002, 2, 1), 3.5, QStringLiteral("Imputed"), QStringLiteral("promo"));
        addProd(2, Pa, 0, 1);
        addPrice(2, Pa, QDate(2002, 1, 1), 9);
        exec(QStringLiteral(
                 "INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, 'Basmati', TRUE)"),
             {Pa, P});
    }
    // Counts by outlet and code together, because both outlets store Pa.
    int rowsOf(const QString& table, const QString& code, int estSN = 1) {
        return count(table, QStringLiteral("EstSN = ? AND [Code] = ?"), {estSN, code});
    }
    void addReport(int estSN, const QString& code) {
        exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Digit, [Code], [Description], "
                            "Curr_Date, STPR, DIZ, UpdateWeight) VALUES (?, 2, 2, 8, ?, 'Basmati', ?, 1.5, 101.25, 4)"),
             {estSN, code, QDate(2002, 2, 1)});
    }
};

// Clones Pa in outlet 1 and follows the new code through each table. Texts, group, prices, flags
// and report figures come over, while weight and share start at 0.
TEST_P(CloningTest, CopiesEveryRowOfTheVarietyUnderTheNewCode) {
    addReport(1, Pa);
    // The product has a report row of its own, so the single report row expected under the clone
    // also shows that rows are picked by the exact code, not by its beginning.
    addReport(1, P);
    const QString clone = Pa + QLatin1Char('1');
    EXPECT_TRUE(engine().CloneTrans(1, Pa));

    const QueryResult prod =
        query(QStringLiteral("SELECT ProdSN, [Group], IsProd, [Desc], [Unit], ProdNote FROM tblProd "
                             "WHERE EstSN = 1 AND [Code] = ?"),
              {clone});
    ASSERT_EQ(prod.rowCount(), 1);
    // A clone is a variety: its number is 0 and it shares the product's group, 4.
    EXPECT_EQ(prod.cell(0, 0).toInt(), 0);
    EXPECT_EQ(prod.cell(0, 1).toInt(), 4);
    EXPECT_FALSE(prod.cell(0, 2).toBool());
    EXPECT_EQ(prod.cell(0, 3).toString(), QStringLiteral("Basmati"));
    EXPECT_EQ(prod.cell(0, 5).toString(), QStringLiteral("check size"));

    // No outlet in the condition: the one row expected is the only weight row of that code in the
    // whole table.
    const QueryResult w = query(QStringLiteral("SELECT Weight, Share FROM tblProdWeight WHERE [Code] = ?"), {clone});
    ASSERT_EQ(w.rowCount(), 1);
    // The source has 8 and 0.5. Copying them would count the same weight twice within the product,
    // so the clone is expected with zeros.
    EXPECT_DOUBLE_EQ(w.cell(0, 0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(w.cell(0, 1).toDouble(), 0);

    // Ordering by date fixes the rows: row 0 is January with 3.25, row 1 is February with the two
    // flags.
    const QueryResult prices = query(QStringLiteral("SELECT [Date], Value1, Value1_Flag, Value2_Flag FROM tblPrice "
                                                    "WHERE EstSN = 1 AND [Code] = ? ORDER BY [Date]"),
                                     {clone});
    ASSERT_EQ(prices.rowCount(), 2);
    EXPECT_EQ(toDate(prices.cell(1, 0)), QDate(2002, 2, 1));
    EXPECT_DOUBLE_EQ(prices.cell(0, 1).toDouble(), 3.25);
    EXPECT_EQ(prices.cell(1, 2).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(prices.cell(1, 3).toString(), QStringLiteral("promo"));

    EXPECT_EQ(rowsOf(QStringLiteral("tblReport"), clone), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT DIZ FROM tblReport WHERE [Code] = ?"), {clone}).toDouble(), 101.25);
    // The clone's entry hangs under the product P, as its source's does, not under the variety it
    // was copied from.
    EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ? AND vParent = ?"), {clone, P}), 1);
    // The source and the other outlet are as they were.
    EXPECT_EQ(rowsOf(QStringLiteral("tblPrice"), Pa), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("tblProd"), clone, 2), 0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Weight FROM tblProdWeight WHERE [Code] = ?"), {Pa}).toDouble(), 8);
}

// With no clone the number is 1, and with 1 and 2 present it is 3. Cloning the clone Pa1 gives
// Pa2, not Pa11: the number is counted from the variety's letter code, whichever of its clones is
// the source.
TEST_P(CloningTest, NumbersFollowTheClonesAlreadyThere) {
    struct Case {
        QStringList present;  // clones already in the outlet
        QString source;
        QString expected;
    };
    const Case cases[] = {
        {{}, Pa, Pa + QStringLiteral("1")},
        {{Pa + QStringLiteral("1"), Pa + QStringLiteral("2")}, Pa, Pa + QStringLiteral("3")},
        {{Pa + QStringLiteral("1")}, Pa + QStringLiteral("1"), Pa + QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        // In LIKE the underscore stands for exactly one character, so the pattern needs at least
        // one more after Pa. It removes the clones of the case before and keeps Pa itself, which
        // the next case needs as its source.
        exec(QStringLiteral("DELETE FROM tblProd WHERE EstSN = 1 AND [Code] LIKE ?"), {Pa + QStringLiteral("_%")});
        exec(QStringLiteral("DELETE FROM tblProdWeight WHERE [Code] LIKE ?"), {Pa + QStringLiteral("_%")});
        exec(QStringLiteral("DELETE FROM tblPrice WHERE [Code] LIKE ?"), {Pa + QStringLiteral("_%")});
        // These clones have a product row but no price or weight, so the third case also shows
        // that a source without them can be cloned.
        for (const QString& code : c.present)
            addProd(1, code, 0, 4);
        EXPECT_TRUE(engine().CloneTrans(1, c.source)) << c.expected.toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("tblProd"), c.expected), 1) << c.expected.toStdString();
    }
}

// The numbered code taken, by a clone kept or by rows a deleted variety left: the next
// free number, and nothing written under the taken code.
TEST_P(CloningTest, ANewCodeTakenGivesWayToTheNextFreeNumber) {
    struct Case {
        const char* what;
        QString taken;
        // Run inside the loop after the cleanup; rows added while the table of cases is built
        // would be deleted again before the clone.
        std::function<void()> take;
        QString expected;
    };
    const QString Pa1 = Pa + QStringLiteral("1");
    const QString Pa2 = Pa + QStringLiteral("2");
    const Case cases[] = {
        // One clone left after Pa1 was deleted: the next number is 2 again.
        {"a clone kept", Pa2, [&] { addProd(1, Pa2, 0, 4); }, Pa + QStringLiteral("3")},
        {"a price a deleted variety left", Pa1, [&] { addPrice(1, Pa1, QDate(2001, 6, 1), 2); }, Pa2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"tblProd", "tblPrice", "tblProdWeight", "tblReport", "tblClone"})
            exec(QStringLiteral("DELETE FROM %1 WHERE [Code] LIKE ?").arg(QLatin1String(table)),
                 {Pa + QStringLiteral("_%")});
        c.take();
        // Taken before the clone is made and compared afterwards. For the kept clone the list is
        // empty, so a single price copied under its code would already differ.
        const QStringList takenRows = rowTexts(QStringLiteral("SELECT * FROM tblPrice WHERE [Code] = ?"), {c.taken});
        host.messages.clear();
        EXPECT_TRUE(engine().CloneTrans(1, Pa));
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(rowsOf(QStringLiteral("tblProd"), c.expected), 1);
        // Both prices of Pa must arrive under the free number; a price left over under the taken
        // code does not cut the copy short.
        EXPECT_EQ(rowsOf(QStringLiteral("tblPrice"), c.expected), 2);
        EXPECT_EQ(rowTexts(QStringLiteral("SELECT * FROM tblPrice WHERE [Code] = ?"), {c.taken}), takenRows);
    }
}

// The price insert is made to fail while the product, weight and variety-code rows belong to the
// same clone. None of them may remain, which holds only if all are written in one transaction.
TEST_P(CloningTest, FailingCopyLeavesNoHalfMadeClone) {
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT")});
    const QString clone = Pa + QLatin1Char('1');
    try {
        engine().CloneTrans(1, Pa);
        FAIL() << "a failing copy must be reported";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("CloneTrans, ZOREngine"));
    }
    for (const char* table : {"tblProd", "tblProdWeight", "tblPrice"})
        EXPECT_EQ(rowsOf(QLatin1String(table), clone), 0) << table;
    EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {clone}), 0);
}

// A clone deleted leaves no row of its code behind (no report shows results copied for
// it), its variety keeps its own, and it can be cloned again under the same code.
TEST_P(CloningTest, ADeletedCloneLeavesNoRowOfItsCodeAndTheVarietyClonesAgain) {
    addReport(1, Pa);
    const QString clone = Pa + QLatin1Char('1');
    const QStringList tables = {QStringLiteral("tblProd"), QStringLiteral("tblProdWeight"), QStringLiteral("tblPrice"),
                                QStringLiteral("tblReport")};
    // Counts the clone's rows over all outlets and gives them as texts such as "tblPrice 2", so
    // one comparison covers five tables and a failure names the table that differs.
    const auto rowsOfClone = [&] {
        QStringList rows;
        for (const QString& table : tables)
            rows << table + QLatin1Char(' ') + QString::number(count(table, QStringLiteral("[Code] = ?"), {clone}));
        rows << QStringLiteral("tblCountryVCode ") +
                    QString::number(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {clone}));
        return rows;
    };
    // Compared by position: the order must follow the list of tables, with the variety-code entry
    // last.
    const QStringList none = {"tblProd 0", "tblProdWeight 0", "tblPrice 0", "tblReport 0", "tblCountryVCode 0"};
    ASSERT_TRUE(engine().CloneTrans(1, Pa));
    ASSERT_EQ(rowsOfClone(),
              QStringList({"tblProd 1", "tblProdWeight 1", "tblPrice 2", "tblReport 1", "tblCountryVCode 1"}));
    // Deleting a clone takes its prices and weights along, whereas RenameTest expects DelProd to
    // leave those of the variety Pa in place. A change to DelProd has to keep both behaviours.
    ASSERT_TRUE(engine().DelProd(1, clone));
    EXPECT_EQ(rowsOfClone(), none);
    EXPECT_EQ(rowsOf(QStringLiteral("tblPrice"), Pa), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("tblReport"), Pa), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("tblProdWeight"), Pa), 1);
    EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {Pa}), 1);

    // With no row left under the code, the number is 1 again and the same code is reused with both
    // prices.
    EXPECT_TRUE(engine().CloneTrans(1, Pa));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("tblPrice"), clone), 2);

    // Another outlet holding the code keeps its variety-code entry.
    addProd(2, clone, 0, 1);
    ASSERT_TRUE(engine().DelProd(1, clone));
    EXPECT_EQ(rowsOf(QStringLiteral("tblPrice"), clone), 0);
    // The entry is not tied to an outlet: it has to stay while outlet 2 still has a product row
    // with the code.
    EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {clone}), 1);
}

TEST_P(CloningTest, UnknownVarietyIsReportedNotCloned) {
    EXPECT_THROW(engine().CloneTrans(1, P + QStringLiteral("z")), AppError);
    // The two rows are P and Pa from the fixture; a third would be a clone made from nothing.
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1")), 2);
}

// Runs the suite against both kinds of database, so the SQL written in these tests has to work on
// each.
VAD_BOTH_KINDS(CloningTest);

}  // namespace
