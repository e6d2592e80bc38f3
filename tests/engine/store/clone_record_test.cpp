// A clone is known by its making (tblClone), not by the shape of its code: deleting one
// removes what it still holds of its copy and nothing else; deleting any other variety
// keeps its rows. A rename moves every row of a code, so that none stays under a code no
// basket holds.
#include "engine/admin/admin_prompt.h"
#include "engine/admin/table_update.h"
#include "platform/db/connections.h"
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/pg_test_server.h"

#include <QCoreApplication>
#include <QFile>
#include <functional>

namespace {

const QString P = QStringLiteral("11.01.12.4_02");
const QString Pb = P + QLatin1Char('b');
const QString Pc = P + QLatin1Char('c');
const QString Pb1 = Pb + QLatin1Char('1');
const QDate Jan(2002, 1, 1);
const QDate Feb(2002, 2, 1);
const QDate Mar(2002, 3, 1);
const QDate Apr(2002, 4, 1);

// Every table that holds rows of a code, in one order.
const QStringList kTables = {QStringLiteral("tblProd"),         QStringLiteral("tblProdWeight"),
                             QStringLiteral("tblPrice"),        QStringLiteral("tblReport"),
                             QStringLiteral("tblCountryVCode"), QStringLiteral("tblClone")};

class CloneDeleteTest : public BasketTest {
protected:
    void arrange() override {
        for (int sn = 1; sn <= 2; ++sn) {
            addOutlet(sn, 5);
            addProd(sn, P, 4, 4, QStringLiteral("Sugar"));
            addProd(sn, Pb, 0, 4, QStringLiteral("Brown sugar"));
            addWeight(sn, Pb, 8, 0.5);
            for (const QDate& month : {Jan, Feb, Mar})
                addPrice(sn, Pb, month, 2 + month.month() / 4.0);
            addReport(sn, Pb, Feb, QDateTime(QDate(2002, 2, 20), QTime(10, 0)));
            addReport(sn, Pb, Mar, QDateTime(QDate(2002, 3, 20), QTime(10, 0)));
            addProd(sn, Pc, 0, 4, QStringLiteral("White sugar"));
            addWeight(sn, Pc, 4, 0.25);
            addPrice(sn, Pc, Jan, 1.5);
            addReport(sn, Pc, Mar, QDateTime(QDate(2002, 3, 20), QTime(10, 0)));
        }
        for (const QString& code : {Pb, Pc})
            exec(QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, ?, TRUE)"),
                 {code, P, code == Pb ? QStringLiteral("Brown sugar") : QStringLiteral("White sugar")});
    }
    void addReport(int estSN, const QString& code, const QDate& month, const QDateTime& compiled) {
        exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Digit, [Code], [Description], "
                            "Report_Date, Curr_Date, STPR, DIZ, UpdateWeight) VALUES (?, 2, 2, 8, ?, 'Sugar', ?, ?, "
                            "1.5, 101.25, 4)"),
             {estSN, code, compiled, month});
    }
    // Every row of every table of codes, as text, in one order.
    QStringList everything() {
        QStringList rows;
        for (const QString& table : kTables)
            rows += tagged(table, QStringLiteral("1 = 1"), {});
        rows.sort();
        return rows;
    }
    QStringList tagged(const QString& table, const QString& where, const QVariantList& params) {
        QStringList rows;
        for (const QString& row : rowTexts(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), params))
            rows << table + QLatin1Char(':') + row;
        return rows;
    }
    // The rows of the outlet and code in the tables of an outlet's rows (and those of the
    // code's variety-code entry when entry).
    QStringList rowsOfCode(int estSN, const QString& code, bool entry) {
        QStringList rows;
        for (const QString& table : kTables) {
            if (table == QLatin1String("tblClone") && !recordKept)
                continue;
            if (table == QLatin1String("tblCountryVCode")) {
                if (entry)
                    rows += tagged(table, QStringLiteral("vCode = ?"), {code});
                continue;
            }
            rows += tagged(table, QStringLiteral("EstSN = ? AND [Code] = ?"), {estSN, code});
        }
        rows.sort();
        return rows;
    }
    // rows with every field that reads from reading to instead.
    static QStringList renamed(const QStringList& rows, const QString& from, const QString& to) {
        QStringList out;
        for (const QString& row : rows) {
            const qsizetype tag = row.indexOf(QLatin1Char(':')) + 1;
            QStringList fields = row.mid(tag).split(QLatin1Char('|'));
            for (QString& field : fields)
                if (field == from)
                    field = to;
            out << row.left(tag) + fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // tblClone's columns and their types as the database tells them; none without it.
    QStringList recordColumns() {
        return rowTexts(isPg() ? QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                                                "table_name = 'tblclone' ORDER BY ordinal_position")
                               : QStringLiteral("SELECT name, type FROM pragma_table_info('tblClone')"));
    }
    bool recordKept = true;  // the database has tblClone
    static QStringList without(QStringList rows, const QStringList& gone) {
        for (const QString& row : gone)
            rows.removeOne(row);
        return rows;
    }
};

struct DeleteCase {
    const char* what;
    std::function<void()> arrange;       // after the common rows
    int estSN;                           // the delete's outlet
    QString code;                        // and code
    std::function<QStringList()> meant;  // the rows the delete is to remove, read before it
    QString cloneAgain = Pb;             // the variety cloned after it
};

TEST_P(CloneDeleteTest, ADeleteRemovesExactlyTheRowsMeantAndCloneVarietyWorksAfter) {
    const QString Pb7 = Pb + QLatin1Char('7');
    const QString Pc5 = Pc + QLatin1Char('5');
    const QString P2 = P + QLatin1Char('2');
    const QString Pb12 = Pb1 + QLatin1Char('2');
    const ZOREngine e = engine();
    const DeleteCase cases[] = {
        {"a clone, all of it still as copied", [&] { ASSERT_TRUE(e.CloneTrans(1, Pb)); }, 1, Pb1,
         [&] { return rowsOfCode(1, Pb1, true); }},
        {"a clone renamed: its rows went with its new code",
         [&] {
             ASSERT_TRUE(e.CloneTrans(1, Pb));
             ASSERT_TRUE(e.UpdateProdCode(1, Pb1, Pb7));
         },
         1, Pb7, [&] { return rowsOfCode(1, Pb7, true); }},
        {"a clone with prices typed, a copied price retyped, a weight given and a month compiled since",
         [&] {
             ASSERT_TRUE(e.CloneTrans(1, Pb));
             ASSERT_TRUE(e.SaveObs(Pb1, 1, Apr, 4.5, QStringLiteral("Actual")));
             ASSERT_TRUE(e.SaveObs(Pb1, 1, Feb, 9.75, QStringLiteral("Actual")));
             exec(QStringLiteral("UPDATE tblProdWeight SET Weight = 3, Share = 0.2 WHERE EstSN = 1 AND [Code] = ?"),
                  {Pb1});
             addReport(1, Pb1, Apr, QDateTime(QDate(2002, 4, 20), QTime(10, 0)));
         },
         1, Pb1,
         [&] {
             QStringList meant = tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1});
             meant += tagged(QStringLiteral("tblPrice"),
                             QStringLiteral("EstSN = 1 AND [Code] = ? AND [Date] IN (?, ?)"), {Pb1, Jan, Mar});
             meant += tagged(QStringLiteral("tblReport"),
                             QStringLiteral("EstSN = 1 AND [Code] = ? AND Curr_Date IN (?, ?)"), {Pb1, Feb, Mar});
             meant += tagged(QStringLiteral("tblCountryVCode"), QStringLiteral("vCode = ?"), {Pb1});
             meant += tagged(QStringLiteral("tblClone"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1});
             return meant;
         }},
        {"a variety typed with a code ending in a digit over an ordinary one",
         [&] { ASSERT_TRUE(e.UpdateProdCode(1, Pc, Pc5)); }, 1, Pc5,
         [&] { return tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pc5}); }},
        {"a variety of the Variety List whose code ends in a digit",
         [&] {
             addProd(1, P2, 0, 4, QStringLiteral("Cane sugar"));
             addPrice(1, P2, Jan, 3);
             addWeight(1, P2, 1, 0.1);
         },
         1, P2, [&] { return tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {P2}); }},
        {"a clone whose code begins another variety's",
         [&] {
             ASSERT_TRUE(e.CloneTrans(1, Pb));
             addProd(1, Pb12, 0, 4, QStringLiteral("Loaf sugar"));
             addPrice(1, Pb12, Jan, 7);
             addReport(1, Pb12, Mar, QDateTime(QDate(2002, 3, 20), QTime(10, 0)));
         },
         1, Pb1, [&] { return rowsOfCode(1, Pb1, true); }},
        {"the variety a clone's code begins with", [&] { ASSERT_TRUE(e.CloneTrans(1, Pb)); }, 1, Pb,
         [&] { return tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb}); }, Pb1},
        {"a clone whose code another outlet's clone holds",
         [&] {
             ASSERT_TRUE(e.CloneTrans(1, Pb));
             ASSERT_TRUE(e.CloneTrans(2, Pb));
         },
         1, Pb1, [&] { return rowsOfCode(1, Pb1, false); }},
        {"the other outlet's clone of that code",
         [&] {
             ASSERT_TRUE(e.CloneTrans(1, Pb));
             ASSERT_TRUE(e.CloneTrans(2, Pb));
         },
         2, Pb1, [&] { return rowsOfCode(2, Pb1, false); }},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& table : kTables)
            exec(QStringLiteral("DELETE FROM ") + table);
        exec(QStringLiteral("DELETE FROM tblEst"));
        arrange();
        c.arrange();
        host.messages.clear();
        const QStringList before = everything();
        const QStringList meant = c.meant();
        ASSERT_FALSE(meant.isEmpty());
        ASSERT_TRUE(e.DelProd(c.estSN, c.code));
        EXPECT_EQ(everything(), without(before, meant));

        // Clone Variety again: a new clone holding a copy of every row of its variety.
        const QStringList codes = rowTexts(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1"));
        const int prices =
            count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {c.cloneAgain});
        ASSERT_TRUE(e.CloneTrans(1, c.cloneAgain));
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
        const QStringList added =
            without(rowTexts(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1")), codes);
        ASSERT_EQ(added.size(), 1);
        EXPECT_TRUE(added.first().startsWith(Pb)) << added.first().toStdString();
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {added.first()}),
                  prices);
    }
}

// What a delete would remove is told before it: the window's question names it.
TEST_P(CloneDeleteTest, TheHoldingsTellWhatGoesAndWhatStays) {
    const ZOREngine e = engine();
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    CloneHoldings held = e.cloneHoldings(1, Pb1);
    EXPECT_TRUE(held.clone);
    EXPECT_EQ(held.source, Pb);
    EXPECT_EQ(std::tuple(held.prices, held.weights, held.reports, held.varietyCode), std::tuple(3, 1, 2, true));
    EXPECT_EQ(std::tuple(held.pricesSince, held.weightsSince, held.reportsSince), std::tuple(0, 0, 0));

    ASSERT_TRUE(e.SaveObs(Pb1, 1, Apr, 4.5, QStringLiteral("Actual")));
    ASSERT_TRUE(e.SaveObs(Pb1, 1, Feb, 9.75, QStringLiteral("Actual")));
    addReport(1, Pb1, Apr, QDateTime(QDate(2002, 4, 20), QTime(10, 0)));
    ASSERT_TRUE(e.CloneTrans(2, Pb));  // another outlet's basket holds the code now
    held = e.cloneHoldings(1, Pb1);
    EXPECT_EQ(std::tuple(held.prices, held.weights, held.reports, held.varietyCode), std::tuple(2, 1, 2, false));
    EXPECT_EQ(std::tuple(held.pricesSince, held.weightsSince, held.reportsSince), std::tuple(2, 0, 1));

    // No clone: the variety, and a code ending in a digit that no Clone Variety made.
    EXPECT_FALSE(e.cloneHoldings(1, Pb).clone);
    ASSERT_TRUE(e.UpdateProdCode(1, Pc, Pc + QLatin1Char('5')));
    EXPECT_FALSE(e.cloneHoldings(1, Pc + QLatin1Char('5')).clone);
}

// A new code whose number the outlet holds already, in its basket or in rows a deleted
// variety left, is passed over for the next free one: Clone Variety is never refused.
TEST_P(CloneDeleteTest, ANumberTakenIsPassedOver) {
    const ZOREngine e = engine();
    const QString Pb2 = Pb + QLatin1Char('2');
    const QString Pb3 = Pb + QLatin1Char('3');
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    ASSERT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] IN (?, ?)"), {Pb1, Pb2}), 2);
    // Pb1 deleted: one clone left, so the next number is 2 again, which Pb2 holds.
    ASSERT_TRUE(e.DelProd(1, Pb1));
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb3}), 1);
    // Report rows a deleted variety left under the next code.
    ASSERT_TRUE(e.DelProd(1, Pb2));
    ASSERT_TRUE(e.DelProd(1, Pb3));
    addReport(1, Pb1, Apr, QDateTime(QDate(2002, 4, 20), QTime(10, 0)));
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb2}), 1);
    EXPECT_EQ(count(QStringLiteral("tblReport"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1}), 1);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
}

// A rename moves every row of the code in the outlet (its product, prices, weights, report
// rows and clone record) and its variety-code entry, where no other basket holds the old
// code and the new one has none; nothing else changes.
TEST_P(CloneDeleteTest, ARenameMovesEveryRowOfTheCodeAndItsVarietyCodeEntry) {
    const ZOREngine e = engine();
    const QString Pb7 = Pb + QLatin1Char('7');
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    const QStringList before = everything();
    const QStringList ofClone = rowsOfCode(1, Pb1, true);
    ASSERT_EQ(ofClone.filter(QStringLiteral("tblReport:")).size(), 2);
    ASSERT_EQ(ofClone.filter(QStringLiteral("tblCountryVCode:")).size(), 1);
    ASSERT_TRUE(e.UpdateProdCode(1, Pb1, Pb7));
    QStringList moved = renamed(ofClone, Pb1, Pb7);
    moved.sort();
    EXPECT_EQ(rowsOfCode(1, Pb7, true), moved);
    EXPECT_TRUE(rowsOfCode(1, Pb1, true).isEmpty());
    QStringList expected = without(before, ofClone) + moved;
    expected.sort();
    EXPECT_EQ(everything(), expected);
    // Still a clone, of the variety it was copied from.
    EXPECT_TRUE(e.cloneHoldings(1, Pb7).clone);

    // A code another outlet's basket holds keeps its entry; the renamed variety has none.
    const QString Pc7 = Pc + QLatin1Char('7');
    const QStringList entries = tagged(QStringLiteral("tblCountryVCode"), QStringLiteral("1 = 1"), {});
    ASSERT_TRUE(e.UpdateProdCode(1, Pc, Pc7));
    EXPECT_EQ(tagged(QStringLiteral("tblCountryVCode"), QStringLiteral("1 = 1"), {}), entries);
    EXPECT_EQ(count(QStringLiteral("tblReport"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pc7}), 1);
    EXPECT_EQ(count(QStringLiteral("tblReport"), QStringLiteral("EstSN = 2 AND [Code] = ?"), {Pc}), 1);
}

// A product renamed with its varieties: a variety's entry that moves stands under the
// product's new code; the clone's record names its variety by the new code.
TEST_P(CloneDeleteTest, AProductRenamedTakesItsVarietiesEntriesUnderItsNewCode) {
    const ZOREngine e = engine();
    const QString Q = QStringLiteral("11.01.12.4_07");
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    ASSERT_TRUE(e.UpdateProdCodes(
        1, {{P, Q}, {Pb, Q + QLatin1Char('b')}, {Pc, Q + QLatin1Char('c')}, {Pb1, Q + QStringLiteral("b1")}}));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT vCode, vParent, vDesc FROM tblCountryVCode ORDER BY vCode")),
              QStringList({Pb + QStringLiteral("|") + P + QStringLiteral("|Brown sugar"),
                           Pc + QStringLiteral("|") + P + QStringLiteral("|White sugar"),
                           Q + QStringLiteral("b1|") + Q + QStringLiteral("|Brown sugar")}));
    EXPECT_EQ(e.cloneHoldings(1, Q + QStringLiteral("b1")).source, Q + QLatin1Char('b'));
    EXPECT_EQ(count(QStringLiteral("tblReport"), QStringLiteral("EstSN = 1 AND [Code] LIKE ?"), {P + QLatin1Char('%')}),
              0);
}

// A database made before the record existed gains it when it is opened, as the schema
// files make it, and its clones are known from then on.
TEST_P(CloneDeleteTest, AnOlderDatabaseGainsTheRecordOnOpen) {
    const QStringList columns = recordColumns();
    ASSERT_EQ(columns.size(), 8);
    exec(QStringLiteral("DROP TABLE tblClone"));
    Connections::release(ctx.connString);

    const ZOREngine e = engine();
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_EQ(recordColumns(), columns);
    EXPECT_EQ(count(QStringLiteral("tblClone"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1}), 1 + 3 + 1 + 2 + 1);
    ASSERT_TRUE(e.DelProd(1, Pb1));
    EXPECT_TRUE(rowsOfCode(1, Pb1, true).isEmpty());
}

VAD_BOTH_KINDS(CloneDeleteTest);

// Update Database Table puts another file's product rows in place of the file's own: none
// of them was made by this file's Clone Variety, so its clone record goes with them, and
// with no other table. A variety chosen afterwards under a code an earlier clone held is
// deleted as any variety, keeping the rows it shows; Clone Variety takes the next number.
class CloneRecordTableUpdateTest : public CloneDeleteTest {
protected:
    struct Prompt : AdminPrompt {
        QStringList told;
        void tell(const QString& text, const QString&, Icon) override { told << text; }
        Answer ask(const QString&, const QString&, Buttons, Answer, Icon) override { return Answer::No; }
    };
};

TEST_P(CloneRecordTableUpdateTest, ANewProductTableTakesTheCloneRecordWithIt) {
    const ZOREngine e = engine();
    const QString file = dir.filePath(ctx.dbName);
    const QString source = dir.filePath(QStringLiteral("before the clone.db3"));
    Connections::release(ctx.connString);
    ASSERT_TRUE(QFile::copy(file, source));
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    const int recorded = count(QStringLiteral("tblClone"));
    ASSERT_GT(recorded, 0);
    // The product table last: the other tables leave the record as it was. (A new price
    // table would take the clone's copied prices, which the delete below is to keep.)
    for (const QString& table : {QStringLiteral("tblICPSPD"), QStringLiteral("tblEst"), QStringLiteral("tblProd")}) {
        SCOPED_TRACE(table.toStdString());
        Connections::release(ctx.connString);
        Prompt prompt;
        long copied = 0, deleted = 0;
        ASSERT_TRUE(TableUpdate::UpdateTable(source, file, table, copied, deleted, prompt))
            << prompt.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count(QStringLiteral("tblClone")), table == QLatin1String("tblProd") ? 0 : recorded);
    }

    // The variety chosen again for outlet 1 under the code its clone had, with a weight.
    ProductRow row;
    row.isVariety = true;
    row.code = Pb1;
    row.estSN = 1;
    row.weightDate = QDate(2000, 1, 1);
    row.weight = 2.0;
    row.share = 0.5;
    ASSERT_TRUE(e.SaveProd(row));
    EXPECT_FALSE(e.cloneHoldings(1, Pb1).clone);
    const QStringList before = everything();
    const QStringList meant = tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1});
    // It shows the three prices copied for the clone.
    ASSERT_EQ(rowsOfCode(1, Pb1, true).filter(QStringLiteral("tblPrice:")).size(), 3);
    ASSERT_TRUE(e.DelProd(1, Pb1));
    EXPECT_EQ(everything(), without(before, meant));
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb + QLatin1Char('2')}), 1);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
}

// Update Database Table works on files alone.
INSTANTIATE_TEST_SUITE_P(File, CloneRecordTableUpdateTest, ::testing::Values(DbKind::SQLite), dbKindName);

// A server database made before the record, opened by a user who may not add a table:
// no clone is marked there, so a clone is deleted as any other variety, keeping its rows,
// and Clone Variety, deletes and renames work as before.
class CloneRecordMissingTest : public CloneDeleteTest {
protected:
    void TearDown() override {
        if (!clerk_.isEmpty()) {
            Connections::release(clerkContext_.connString);
            exec(QStringLiteral("DROP OWNED BY %1").arg(clerk_));
            exec(QStringLiteral("DROP ROLE %1").arg(clerk_));
        }
        CloneDeleteTest::TearDown();
    }
    // The user's own engine: a role that may read and write the tables, and create none.
    ZOREngine clerk() {
        clerk_ = QStringLiteral("vad_clerk_%1").arg(QCoreApplication::applicationPid());
        exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(clerk_));
        exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(clerk_));
        exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(clerk_));
        clerkContext_ = ctx;
        clerkContext_.connString.replace(QStringLiteral("User ID=") + PgTestServer::instance()->user() + u';',
                                         QStringLiteral("User ID=") + clerk_ + u';');
        return ZOREngine(clerkContext_);
    }
    QString clerk_;
    EngineContext clerkContext_;
};

TEST_P(CloneRecordMissingTest, NoCloneIsMarkedAndEveryCommandWorks) {
    exec(QStringLiteral("DROP TABLE tblClone"));
    recordKept = false;
    Connections::release(ctx.connString);
    const ZOREngine e = clerk();
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb1}), 3);
    EXPECT_FALSE(e.cloneHoldings(1, Pb1).clone);
    ASSERT_TRUE(e.UpdateProdCode(1, Pb1, Pb + QLatin1Char('7')));
    const QStringList kept =
        without(rowsOfCode(1, Pb + QLatin1Char('7'), true),
                tagged(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {Pb + QLatin1Char('7')}));
    ASSERT_TRUE(e.DelProd(1, Pb + QLatin1Char('7')));
    EXPECT_EQ(rowsOfCode(1, Pb + QLatin1Char('7'), true), kept);
    ASSERT_TRUE(e.CloneTrans(1, Pb));
    EXPECT_TRUE(recordColumns().isEmpty());
}

VAD_SERVER_KIND(CloneRecordMissingTest);

}  // namespace
