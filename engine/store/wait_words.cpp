/*
 * Turns an SQL statement into a phrase for the user, and into a reason why it may wait. waitWords
 * tests the statement's first word and then a row of patterns, and the first test that fits
 * decides, so the order of the tests is part of the result. A pattern's captured table name goes
 * through firstTable to recordsOf, which swaps it for the user's word.
 */
#include "engine/store/wait_words.h"

#include "engine/store/record_locks.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The stored records of a table as the user knows them.
QString recordsOf(const QString& table) {
    // The keys must be lower case, because the lookup lowers the name it is given: "tblPrice"
    // finds "prices", while a key with a capital would never be found.
    static const QHash<QString, QString> words = {
        {QStringLiteral("tblprice"), QStringLiteral("prices")},
        {QStringLiteral("tblreport"), QStringLiteral("the compiled indices")},
        {QStringLiteral("tblest"), QStringLiteral("outlets")},
        {QStringLiteral("tblestweight"), QStringLiteral("outlet weights")},
        {QStringLiteral("tblprod"), QStringLiteral("products")},
        {QStringLiteral("tblprodweight"), QStringLiteral("product weights")},
        {QStringLiteral("tblitemweight"), QStringLiteral("item weights")},
        {QStringLiteral("tblarea"), QStringLiteral("areas")},
        {QStringLiteral("tblcountryvcode"), QStringLiteral("varieties")},
        {QStringLiteral("tblcountry"), QStringLiteral("the country's settings")},
        {QStringLiteral("tblcpa"), QStringLiteral("the classification")},
        {QStringLiteral("tblcpc"), QStringLiteral("the classification")},
        {QStringLiteral("tblisic"), QStringLiteral("the classification")},
        {QStringLiteral("tblicpspd"), QStringLiteral("the classification")},
        {QStringLiteral("tbluserdef"), QStringLiteral("the user's settings")},
        {QStringLiteral("version"), QStringLiteral("the database's version")},
    };
    // An unknown name and an empty one both become "the database", so a table's own name never
    // reaches the user.
    return words.value(table.toLower(), QStringLiteral("the database"));
}

// The first captured group, or an empty string without a match; waitWords takes the empty string
// as a sign to try its next test.
QString firstTable(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch m = pattern.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString waitWords(const QString& statement) {
    // The optional bracket lets "UPDATE [tblEst] SET" give tblEst. "COPY (" cannot match, since a
    // parenthesis is no word character.
    static const QRegularExpression written(
        QStringLiteral(R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM|TRUNCATE|COPY)\s+\[?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    // The dot must match line breaks too, or a SELECT whose FROM stands on a later line would give
    // no table. The lazy match stops at the first FROM.
    static const QRegularExpression locked(QStringLiteral(R"(^\s*(?:LOCK\s+TABLE|SELECT\s.*?\bFROM)\s+\[?(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression read(QStringLiteral(R"(\bFROM\s+\[?(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression layout(
        QStringLiteral(R"(\b(?:pragma_\w+|information_schema|sqlite_master|sqlite_schema|pg_catalog)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = statement.trimmed();
    const QString verb = text.section(QLatin1Char(' '), 0, 0).toUpper();
    if (verb == QLatin1String("BEGIN"))
        return QStringLiteral("starting the save");
    if (verb == QLatin1String("COMMIT") || verb == QLatin1String("END"))
        return QStringLiteral("storing what was saved");
    if (verb == QLatin1String("ROLLBACK"))
        return QStringLiteral("taking back what was not stored");
    if (text.contains(QLatin1String("pg_advisory_xact_lock(")))
        return QStringLiteral("waiting for another user's save of the compiled indices");
    // Tested before the reads: a locking SELECT has a FROM as well and would otherwise be shown as
    // plain reading.
    if (isLockStatement(text))
        return QStringLiteral("waiting for another user's save of %1").arg(recordsOf(firstTable(locked, text)));
    if (text.contains(QLatin1String("set_config(")) || verb == QLatin1String("SET") ||
        verb == QLatin1String("DEALLOCATE"))
        return QStringLiteral("preparing the command");
    // Must come before the general read, which would show a SELECT from sqlite_master as "reading
    // the database".
    if (layout.match(text).hasMatch())
        return QStringLiteral("reading the database's layout");
    // A server's read copied out names its own statement after the COPY.
    if (text.startsWith(QLatin1String("COPY ("), Qt::CaseInsensitive))
        return QStringLiteral("reading %1").arg(recordsOf(firstTable(read, text)));
    // Written tables go before read ones: "INSERT INTO tblPrice SELECT * FROM tblEst" is saving
    // prices, though the read pattern would find tblEst.
    if (const QString table = firstTable(written, text); !table.isEmpty())
        return QStringLiteral("saving %1").arg(recordsOf(table));
    if (const QString table = firstTable(read, text); !table.isEmpty())
        return QStringLiteral("reading %1").arg(recordsOf(table));
    return QStringLiteral("working with the database");
}

QString waitReason(const QString& statement, bool onServer) {
    if (!onServer)
        return QStringLiteral("another program or user may be using the database");
    // Asked before onlyReads, so a lock gets the lock's reason however onlyReads judges it.
    if (isLockStatement(statement.trimmed()))
        return QStringLiteral("another user may hold the records this command needs");
    if (onlyReads(statement))
        return QStringLiteral("another program or user may hold what it reads, or the server may be busy");
    return QStringLiteral("the server may be busy");
}
