/*
 * Puts statements through the engine's command and read calls against a test database and checks
 * what comes back, what stays stored and how a failure is told. Layer, built on the fixture's ctx,
 * makes the calls, while the fixture's scalar, query, exec and count prepare or inspect the same
 * tables beside it. The last tests need no database: they check the rewriting of bracketed names,
 * the order of texts and the wording of dates.
 */
#include "engine/store/engine_core.h"
#include "engine/store/query_result.h"
#include "tests/support/db_fixture.h"

#include <QLocale>

namespace {

// Opens the protected database layer to the tests.
struct Layer : EngineCore {
    using EngineCore::DataCommand;
    using EngineCore::DataReader;
    using EngineCore::EngineCore;
    using EngineCore::readRows;
    using EngineCore::readValue;
};

class DataLayer : public DbTest {};

TEST_P(DataLayer, EmptyStatementsAnswerFalseAndTouchNothing) {
    Layer layer(ctx);
    QSqlQuery rs;
    EXPECT_FALSE(layer.DataReader(QString(), rs));
    EXPECT_FALSE(layer.DataReader(QStringLiteral("   "), rs));
    EXPECT_FALSE(rs.isActive());
    // An empty first statement refuses the whole command, so the valid DELETE behind it must not
    // run. The count below can show this only because tblCountry holds rows from the start.
    EXPECT_FALSE(layer.DataCommand(QString(), QStringLiteral("DELETE FROM tblCountry")));
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountry")).toInt(), 0);
}

TEST_P(DataLayer, FailingSecondStatementLeavesNothingOfTheFirst) {
    Layer layer(ctx);
    try {
        // The first insert is valid by itself, so only a rollback shared with the failing second
        // statement brings the count of tblArea back to 0.
        layer.DataCommand({QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)"), {"A1", "One"}},
                          QStringLiteral("INSERT INTO tblNoSuchTable VALUES (1)"));
        FAIL() << "the second statement should fail";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("DataCommand, ZOREngine"));
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblArea")).toInt(), 0);
}

// A statement that fails inside a transaction is finished and let go only after the
// rollback: no complaint while the transaction is aborted, and no prepared statement left
// on the pooled connection (the server keeps them).
class DataLayerOnServer : public DbTest {};

TEST_P(DataLayerOnServer, AFailedStatementInATransactionLeavesNoPreparedStatement) {
    // A Qt message handler is a plain function pointer, so its lambda cannot capture and the list
    // has to be static. Being static it outlives the test, hence the clear before use.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    Layer layer(ctx);
    // Both statements carry bound values. The second is well formed and fails only because its
    // text cannot become an integer, when the first has already written its row.
    EXPECT_THROW(layer.DataCommand({QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)"),
                                    {"A1", "One"}},
                                   {QStringLiteral("SELECT CAST(? AS integer)"), {"not a number"}}),
                 AppError);
    // Put back before the checks, so that their own queries no longer feed the list. A failing
    // EXPECT_THROW does not leave the test, so this line is still reached.
    qInstallMessageHandler(previous);
    for (const QString& w : warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("free statement"))) << w.toStdString();
    // This view lists only the prepared statements of the asking session, so the count means
    // something only when scalar runs on the connection the layer used.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("tblArea")), 0);
}

VAD_SERVER_KIND(DataLayerOnServer);

TEST_P(DataLayer, CommandRunsOneTwoOrThreeStatements) {
    Layer layer(ctx);
    EXPECT_TRUE(layer.DataCommand(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('A')")));
    // The empty statement in the middle is passed over and the third still runs, whereas an empty
    // first one refuses the command. One row from the call above and two from this one make 3.
    EXPECT_TRUE(layer.DataCommand(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('B')"), {},
                                  QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('C')")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblArea")).toInt(), 3);
}

TEST_P(DataLayer, ReaderErrorsNameTheirSource) {
    Layer layer(ctx);
    QSqlQuery rs;
    try {
        layer.DataReader(QStringLiteral("SELECT nothing FROM nowhere"), rs);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("DataReader, ZOREngine"));
    }
}

TEST_P(DataLayer, ReservedNamesDatesAndTextRoundTrip) {
    Layer layer(ctx);
    // Holds characters that could end a literal, start a comment or pass for a bracketed name. It
    // travels as a bound value, so the rewriting of [Code] and [Date] must leave it unchanged.
    const QString note = QStringLiteral("it's [not] a \"name\" -- nor; a # date");
    layer.DataCommand({QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Value2_Flag) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {7, "11.01.11.1_01a", QDate(2002, 6, 1), 12.5, "Actual", note}});
    const QueryResult r = layer.readRows(
        {QStringLiteral("SELECT [Code], [Date], Value2_Flag FROM tblPrice WHERE [Date] = ? AND EstSN = ?"),
         {QDate(2002, 6, 1), 7}});
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("11.01.11.1_01a"));
    EXPECT_EQ(toDate(r.cell(0, 1)), QDate(2002, 6, 1));
    EXPECT_EQ(r.cell(0, 2).toString(), note);
    EXPECT_EQ(r.value(0, QStringLiteral("DATE")), r.cell(0, 1)) << "field names compare without case";
}

TEST_P(DataLayer, EmptyIsNotATableAndNullIsNotEmptyText) {
    Layer layer(ctx);
    EXPECT_TRUE(layer.readRows(QStringLiteral("SELECT * FROM tblArea")).isEmpty());
    exec(QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('', NULL)"));
    // With true the result gets one row more than was read: one stored row gives a rowCount of 2,
    // so a loop up to rowCount also visits the spare row.
    const QueryResult r = layer.readRows(QStringLiteral("SELECT AreaCode, AreaDesc FROM tblArea"), true);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.rowCount(), 2) << "one spare row follows the data";
    // QString compares a null text equal to an empty one, so the next check alone could not tell
    // '' from NULL.
    EXPECT_FALSE(r.cell(0, 0).isNull());
    EXPECT_EQ(r.cell(0, 0).toString(), QString());
    EXPECT_TRUE(r.cell(0, 1).isNull());
    EXPECT_FALSE(layer.readValue(QStringLiteral("SELECT AreaCode FROM tblArea WHERE 1 = 0")).isValid());
}

TEST_P(DataLayer, ProductsSortBeforeTheirVarietiesAndBooleansFilterAlike) {
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], IsProd, Excl_imputation) VALUES "
                        "(1, 'P_01a', FALSE, FALSE), (1, 'P_01', TRUE, FALSE), (1, 'P_01b', FALSE, TRUE)"));
    const QueryResult r = query(QStringLiteral("SELECT [Code] FROM tblProd ORDER BY [Group], IsProd DESC, [Code]"));
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("P_01"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblProd WHERE Excl_imputation = FALSE")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblProd WHERE Excl_imputation = ?"), {true}).toInt(), 1);
}

TEST_P(DataLayer, MonthKeysGroupAlikeOnBothKinds) {
    Layer layer(ctx);
    for (const QDate& d : {QDate(2002, 6, 1), QDate(2002, 6, 20), QDate(2002, 7, 1)})
        exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1) VALUES (1, ?, ?, 1)"),
             {d.toString(Qt::ISODate), d});
    // monthKey gives an SQL expression, not a value. arg puts it at all three places of %1, so
    // selecting, grouping and sorting share one key: 1 and 20 June fall into 2002-06, 1 July into
    // the second row.
    const QString key = layer.dialect().monthKey(QStringLiteral("[Date]"));
    const QueryResult r =
        query(QStringLiteral("SELECT %1 AS m, COUNT(*) FROM tblPrice GROUP BY %1 ORDER BY %1").arg(key));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("2002-06"));
    EXPECT_EQ(r.cell(1, 1).toInt(), 1);
    const QString year = layer.dialect().yearOf(QStringLiteral("[Date]"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE %1 = ?").arg(year), {2002}).toInt(), 3);
}

TEST_P(DataLayer, TransactionsNestIntoTheOuterOne) {
    struct Probe : Layer {
        using EngineCore::inTransaction;
        using Layer::Layer;
    } probe(ctx);
    // The inner call returns normally before the outer one throws. Had it committed by itself,
    // 'inner' would survive; a count of 0 shows that both rows hung on the outer transaction.
    EXPECT_THROW(probe.inTransaction([&](Transaction& tx) {
        tx.exec(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('outer')"));
        probe.inTransaction(
            [&](Transaction& inner) { inner.exec(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('inner')")); });
        throw AppError(ErrorNumber::General, QStringLiteral("late failure"));
    }),
                 AppError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblArea")).toInt(), 0);
}

VAD_BOTH_KINDS(DataLayer);

TEST(SqlDialect, RewritesBracketedNamesOutsideLiterals) {
    const SqlDialect& d = SqlDialect::forKind(SqlDialect::Kind::PostgreSQL);
    // The quoted name is in lower case because PostgreSQL folds unquoted names that way. The
    // doubled quote in 'it''s [x]' does not end the literal, so [x] stays as written.
    EXPECT_EQ(d.prepare(QStringLiteral("SELECT [Date], '[Date]' FROM t WHERE [Group] = 'it''s [x]'")),
              QStringLiteral("SELECT \"date\", '[Date]' FROM t WHERE \"group\" = 'it''s [x]'"));
}

}  // namespace

namespace {

// Orders made in memory agree with the bytes' order that both kinds use in statements,
// also where UTF-16 and UTF-8 disagree (a character above U+FFFF against U+FFFD).
TEST(ByteOrder, TextsCompareAsTheirUtf8Bytes) {
    // The character given by its bytes is stored in UTF-16 as surrogates, which lie below U+FFFD,
    // yet its first UTF-8 byte F0 lies above EF, the first of U+FFFD. Each text also meets itself,
    // where less must be false.
    const QStringList texts = {"",        "a",     "B",      "b",      "_",      "Nord-Ost",
                               "North",   "north", "east 2", "\u00e9", "\uFFFD", QString::fromUtf8("\xF0\x9F\x98\x80"),
                               "a\u00e9", "ab"};
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(byteOrderLess(a, b), a.toUtf8() < b.toUtf8()) << a.toStdString() << " / " << b.toStdString();
}

// A day in a message reads the same on every desktop: the day first, the month by its
// English short name; a month is "MM/yyyy".
TEST(DateTexts, ADayInAMessageNeverPutsTheMonthFirst) {
    // setDefault acts on the whole process, so the default in force is kept here and put back
    // after the loop; otherwise later tests would run under the last locale set.
    const QLocale before;
    for (const QLocale& desktop : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                   QLocale(QLocale::French), QLocale::c()}) {
        QLocale::setDefault(desktop);
        EXPECT_EQ(dateToDay(QDate(2002, 7, 1)), "1 Jul 2002") << desktop.name().toStdString();
        EXPECT_EQ(dateToDay(QDate(2002, 12, 31)), "31 Dec 2002") << desktop.name().toStdString();
        EXPECT_EQ(dateToMonth(QDate(2002, 7, 15)), "07/2002") << desktop.name().toStdString();
    }
    QLocale::setDefault(before);
    EXPECT_EQ(dateToDay(QDate()), "");
}

}  // namespace
