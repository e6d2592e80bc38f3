#include "engine/store/native_sql.h"
#include "engine/store/read_place.h"
#include "engine/store/side_connection.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/recording_host.h"

#include <QSqlQuery>
#include <array>
#include <thread>
#include <vector>

namespace {

class NativeSql : public DbTest {
protected:
    QSqlDatabase db() { return Connections::pooled(ctx.connString, nullptr); }
    const SqlDialect& dialect() {
        return SqlDialect::forKind(isPg() ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
    }
    // Every row of a native read, each cell as Qt SQL would hand it over: a null QVariant
    // for Null, else the text.
    QList<QVariantList> nativeRows(const SqlStatement& statement, int columns) {
        QList<QVariantList> rows;
        nativeRead(db(), dialect(), statement, [&](const NativeRow& r) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << (r.isNull(c) ? QVariant() : QVariant(r.toString(c)));
            rows << row;
        });
        return rows;
    }
};

// The C library's rows are Qt SQL's rows: Nulls apart from empty texts, zero prices,
// several days of one month, texts that need escaping, and bound values of every kind.
TEST_P(NativeSql, ReadsTheRowsQtSqlReads) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus, GeographicCode) VALUES (1, '', NULL, 5, ' ')");
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus, GeographicCode) VALUES (2, ?, ?, 5, NULL)",
         {QStringLiteral("tab\there"), QStringLiteral("back\\slash 'quote' new\nline \u00e9\u20ac")});
    const QString code = "11.01.11.1_01a";
    const struct {
        int day;
        QVariant value;
        QVariant flag;
    } prices[] = {{1, 4.2, "Actual"},
                  {9, 0.0, "Actual"},
                  {17, QVariant(), "Imputed"},
                  {25, 1.0 / 3.0, QVariant()},
                  {28, 123456789.125, ""}};
    for (const auto& p : prices)
        exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (1, ?, ?, ?, ?)",
             {code, QDate(2002, 2, p.day), p.value.isValid() ? p.value : QVariant(QMetaType::fromType<double>()),
              p.flag.isValid() ? p.flag : QVariant(QMetaType::fromType<QString>())});

    const SqlStatement outlets("SELECT EstSN, EstID, EstName, GeographicCode FROM tblEst ORDER BY EstSN");
    const QueryResult qt = query(outlets.text);
    const QList<QVariantList> native = nativeRows(outlets, 4);
    ASSERT_EQ(native.size(), qt.rowCount());
    for (int r = 0; r < qt.rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(native[r][c].isNull(), qt.cell(r, c).isNull()) << r << "," << c;
            EXPECT_EQ(native[r][c].toString(), qt.cell(r, c).toString()) << r << "," << c;
        }

    // Bound values of each kind; a text with quotes and a question mark stays a value.
    const SqlStatement month(
        "SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice WHERE [Date] >= ? AND [Date] < ? "
        "AND [Code] <> ? AND EstSN = ? AND (Value1 IS NULL OR Value1 < ?) ORDER BY [Date]",
        {QDate(2002, 2, 1), QDate(2002, 3, 1), QStringLiteral("x' OR '1'='1 ?"), 1, 1e12});
    const QueryResult qtPrices = query(month.text, month.params);
    int rows = 0;
    nativeRead(db(), dialect(), month, [&](const NativeRow& n) {
        ASSERT_LT(rows, qtPrices.rowCount());
        EXPECT_EQ(n.toInt(0), qtPrices.cell(rows, 0).toInt());
        EXPECT_EQ(n.toString(1), qtPrices.cell(rows, 1).toString());
        EXPECT_EQ(QDate::fromString(n.toString(2).left(10), Qt::ISODate), toDate(qtPrices.cell(rows, 2)));
        EXPECT_EQ(n.isNull(3), qtPrices.cell(rows, 3).isNull());
        EXPECT_EQ(n.toDouble(3), qtPrices.cell(rows, 3).toDouble());  // exactly
        EXPECT_EQ(n.isNull(4), qtPrices.cell(rows, 4).isNull());
        EXPECT_EQ(n.toString(4), qtPrices.cell(rows, 4).toString());
        ++rows;
    });
    EXPECT_EQ(rows, 5);
}

// A read that fails reports the database's own text, as Qt SQL's reads do.
TEST_P(NativeSql, AFailedReadRaisesTheDatabasesError) {
    const AppError error = raised([&] { nativeRows(SqlStatement("SELECT x FROM tblNowhere"), 1); });
    EXPECT_TRUE(error.description().contains("tblnowhere", Qt::CaseInsensitive)) << error.description().toStdString();
    // The connection stays usable.
    EXPECT_EQ(nativeRows(SqlStatement("SELECT COUNT(*) FROM tblEst"), 1).size(), 1);
}

// A side connection reads what is committed, through Qt SQL's rows and the C library's,
// and refuses every write on both kinds: on a server its session's transactions are
// read-only, on a file the file is opened read-only.
TEST_P(NativeSql, ASideConnectionReadsAndRefusesWrites) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (7, 'O-7', 'Seven', 5)");
    const SideSource source(db(), dialect(), nullptr);
    ASSERT_TRUE(source.available());
    RecordingHost host;
    QString viaQt, viaNative;
    bool writeRefused = false;
    ASSERT_TRUE(whileStepping(
        host, 0,
        [&](WorkSteps& steps) {
            const SideConnection side(source, steps);
            ASSERT_TRUE(side.isOpen());
            {
                QSqlQuery rs = side.exec("SELECT EstName FROM tblEst WHERE EstSN = 7");
                if (rs.next())
                    viaQt = rs.value(0).toString();
            }
            side.read("SELECT EstID FROM tblEst WHERE EstSN = 7",
                      [&](const NativeRow& r) { viaNative = r.toString(0); });
            try {
                side.exec("UPDATE tblEst SET EstName = 'changed' WHERE EstSN = 7");
            } catch (const AppError&) {
                writeRefused = true;
            }
        },
        [] { return false; }));
    EXPECT_EQ(viaQt, QStringLiteral("Seven"));
    EXPECT_EQ(viaNative, QStringLiteral("O-7"));
    EXPECT_TRUE(writeRefused);
    EXPECT_EQ(query("SELECT EstName FROM tblEst WHERE EstSN = 7").cell(0, 0).toString(), QStringLiteral("Seven"));
}

// Works that open, read and close side connections at the same time each read what is
// committed and leave no connection behind.
TEST_P(NativeSql, SideConnectionsOpenAndCloseOnSeveralWorksAtOnce) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (9, 'O-9', 'Nine', 5)");
    const SideSource source(db(), dialect(), nullptr);
    ASSERT_TRUE(source.available());
    QStringList before = QSqlDatabase::connectionNames();
    before.sort();
    constexpr int kWorks = 4, kRounds = 25;
    std::vector<std::function<void(WorkSteps&)>> works;
    std::array<int, kWorks> read{};
    for (int w = 0; w < kWorks; ++w)
        works.push_back([&, w](WorkSteps& steps) {
            for (int round = 0; round < kRounds; ++round) {
                const SideConnection side(source, steps);
                if (!side.isOpen())
                    return;
                side.read("SELECT EstID FROM tblEst WHERE EstSN = 9", [&](const NativeRow& r) {
                    if (r.toString(0) == QLatin1String("O-9"))
                        ++read[w];
                });
                QSqlQuery rs = side.exec("SELECT EstName FROM tblEst WHERE EstSN = 9");
                if (!rs.next() || rs.value(0).toString() != QLatin1String("Nine"))
                    return;
            }
        });
    RecordingHost host;
    whileStepping(host, 0, works, [] { return false; });
    for (int w = 0; w < kWorks; ++w)
        EXPECT_EQ(read[w], kRounds) << "work " << w;
    QStringList after = QSqlDatabase::connectionNames();
    after.sort();
    EXPECT_EQ(after, before);
}

// Statements without rows on the working connection's handle, run in a work inside a
// transaction, are that transaction's: its rollback takes them back.
TEST_P(NativeSql, StatementsOnTheHandleInAWorkBelongToTheTransaction) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (8, 'O-8', 'Eight', 5)");
    QSqlDatabase conn = db();
    ASSERT_TRUE(conn.transaction());
    const NativeHandle handle(conn, dialect());
    RecordingHost host;
    whileStepping(host, [&] { nativeExec(handle, {{"DELETE FROM tblEst WHERE EstSN = ?", {8}}}); });
    EXPECT_TRUE(query("SELECT EstName FROM tblEst WHERE EstSN = 8").isEmpty());
    conn.rollback();
    EXPECT_EQ(query("SELECT EstName FROM tblEst WHERE EstSN = 8").cell(0, 0).toString(), QStringLiteral("Eight"));
}

// A row the database refuses raises its own error as Qt SQL's statements do: the
// number a user's box reports (never the general one, which hides the reason) and the
// database's text; the transaction takes back the rows before it.
TEST_P(NativeSql, ARefusedInsertRaisesTheDatabasesNumberAndText) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (9, 'O-9', 'Nine', 5)");
    const AppError viaQt =
        raised([&] { exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (9, 'O-9', 'Nine', 5)"); });
    QSqlDatabase conn = db();
    ASSERT_TRUE(conn.transaction());
    const NativeHandle handle(conn, dialect());
    RecordingHost host;
    const AppError native = raised([&] {
        whileStepping(host, [&] {
            nativeInsert(handle, QStringLiteral("tblEst"), {"EstSN", "EstID", "EstName", "EstStatus"}, 2,
                         [](int i, NativeValues& v) {
                             v.integer(i == 0 ? 10 : 9);
                             v.text(std::string_view("O-x"));
                             v.text(std::string_view("Refused"));
                             v.integer(5);
                         });
        });
    });
    conn.rollback();
    EXPECT_NE(native.number(), ErrorNumber::General);
    EXPECT_EQ(native.number() & 0xff, viaQt.number() & 0xff) << "Qt SQL gives " << viaQt.number();
    if (isPg())
        EXPECT_EQ(native.number(), 23505);
    EXPECT_TRUE(native.description().contains(isPg() ? "duplicate key" : "UNIQUE", Qt::CaseInsensitive))
        << native.description().toStdString();
    EXPECT_EQ(query("SELECT COUNT(*) FROM tblEst WHERE EstSN = 10").cell(0, 0).toInt(), 0);
}

// Where ReadPlace sends a read: beside the event loop on a side connection, which sees
// what is committed; inside a transaction whose writes the read must see, on the
// working connection, its C library's rows in a work and Qt SQL's on the thread that
// runs the windows' statements (besideTheWindows): none on this one.
TEST_P(NativeSql, ReadPlaceSendsEachReadWhereItSeesWhatItMust) {
    exec("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) VALUES (7, 'committed', 'Seven', 5)");
    struct Case {
        const char* name;
        bool inTransaction;
        bool transactionToSee;
        ReadPlace::Rows rows;
        bool onThisThread;
        const char* seen;
    };
    const Case cases[] = {
        {"Qt SQL's rows, no transaction", false, false, ReadPlace::Rows::Qt, false, "committed"},
        {"the C library's rows, no transaction", false, false, ReadPlace::Rows::Native, false, "committed"},
        {"Qt SQL's rows in a transaction", true, true, ReadPlace::Rows::Qt, false, "written"},
        {"the C library's rows in a transaction", true, true, ReadPlace::Rows::Native, false, "written"},
        {"a read that needs none of the transaction's writes", true, false, ReadPlace::Rows::Qt, false, "committed"},
    };
    for (const Case& c : cases) {
        QSqlDatabase conn = db();
        if (c.inTransaction) {
            ASSERT_TRUE(conn.transaction());
            exec("UPDATE tblEst SET EstID = 'written' WHERE EstSN = 7");
        }
        const SqlStatement statement("SELECT EstID FROM tblEst WHERE EstSN = 7");
        std::thread::id readOn;
        QString seen;
        RecordingHost host;
        EXPECT_TRUE(ReadPlace(conn, dialect(), c.transactionToSee, host)
                        .run(0, c.rows, {[&](const ReadOn& on) {
                                 readOn = std::this_thread::get_id();
                                 if (c.rows == ReadPlace::Rows::Native) {
                                     on.read(statement, [&](const NativeRow& r) { seen = r.toString(0); });
                                     return;
                                 }
                                 QSqlQuery rs = on.exec(statement);
                                 if (rs.next())
                                     seen = rs.value(0).toString();
                             }},
                             [] { return false; }))
            << c.name;
        if (c.inTransaction)
            conn.rollback();
        EXPECT_EQ(readOn == std::this_thread::get_id(), c.onThisThread) << c.name;
        EXPECT_EQ(seen, QString::fromUtf8(c.seen)) << c.name;
    }
}

VAD_BOTH_KINDS(NativeSql);

}  // namespace
