/*
 * Builds the SQL text and bind values in which SQLite and PostgreSQL differ, and does the month
 * arithmetic and in-memory text ordering that go with them. forKind() hands out one shared object
 * per kind; prepare() rewrites a whole statement, bindValue() converts one value, and the other
 * methods return fragments or statements whose ? marks are to be bound in the order they stand.
 * Nothing here runs a statement, and the objects hold no state.
 */
#include "engine/store/sql_dialect.h"

#include "platform/core/app_error.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <vector>

// One pass that tracks whether it stands inside a '...' literal. SELECT [Date] FROM t WHERE x =
// '[Date]' becomes SELECT "date" FROM t WHERE x = '[Date]'.
QString SqlDialect::prepare(const QString& statement) const {
    QString out;
    out.reserve(statement.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral;  // '' inside a literal toggles twice
            out += c;
        } else if (!inLiteral && c == QLatin1Char('[')) {
            const qsizetype close = statement.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                // A bracket that is never closed is copied as it stands.
                out += c;
                continue;
            }
            out += QLatin1Char('"') + statement.mid(i + 1, close - i - 1).toLower() + QLatin1Char('"');
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

// Compares by the first differing code unit, remapped so that surrogates come last: U+FFFD maps to
// 0xF7FD, while the surrogate 0xD83D maps to 0xF83D and so sorts after it, as its UTF-8 bytes do.
bool byteOrderLess(QStringView a, QStringView b) {
    // UTF-16 puts surrogates (U+D800 to U+DFFF) before U+E000 to U+FFFF; code points,
    // and so UTF-8 bytes, put them after.
    auto key = [](char16_t c) { return c < 0xD800 ? int(c) : c >= 0xE000 ? int(c) - 0x800 : int(c) + 0x2000; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return key(a[i].unicode()) < key(b[i].unicode());
    // With one text the start of the other, the shorter comes first: "ab" before "abc".
    return a.size() < b.size();
}

const SqlDialect& SqlDialect::forKind(Kind kind) {
    // Built on first use and kept until the program ends, so callers may hold the reference.
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (kind == Kind::PostgreSQL)
        return postgres;
    return sqlite;
}

// SQLite keeps dates as ISO texts so that order and comparison work.
QVariant SqliteDialect::bindValue(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A null date becomes a null of text type, not an empty text, so IS NULL still finds it.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        // Year first and fixed width, so text order is time order, and the leading characters that
        // monthKey and yearOf cut out stand where they do in a plain date. Fractions of a second
        // are dropped.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::Bool:
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    default: return value;
    }
}

QString SqliteDialect::monthKey(const QString& column) const { return QStringLiteral("substr(%1, 1, 7)").arg(column); }

// March and May 2024 on column d give substr(d, 1, 7) IN (?, ?) with 2024-03 and 2024-05 bound. A
// month given twice is bound twice, which does not change what IN finds.
MonthRanges SqliteDialect::inMonths(const QString& column, const QList<QDate>& months) const {
    QStringList marks;
    QVariantList keys;
    for (const QDate& month : months) {
        marks << QStringLiteral("?");
        keys << month.toString(QStringLiteral("yyyy-MM"));
    }
    return {QStringLiteral("%1 IN (%2)").arg(monthKey(column), marks.join(QStringLiteral(", "))), keys};
}

QString SqliteDialect::yearOf(const QString& column) const {
    return QStringLiteral("CAST(substr(%1, 1, 4) AS INTEGER)").arg(column);
}

QString SqliteDialect::identityCatchUp(const QString&, const QString&) const {
    return {};  // AUTOINCREMENT already follows the largest key
}

QString SqliteDialect::columnNames() const { return QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"); }

QString SqliteDialect::rowLocator() const { return QStringLiteral("rowid"); }

QString SqliteDialect::byteOrder(const QString& expression) const {
    return expression;  // text columns use the binary collation
}

QVariant PostgresDialect::bindValue(const QVariant& value) const { return value; }

QString PostgresDialect::monthKey(const QString& column) const {
    return QStringLiteral("to_char(%1, 'YYYY-MM')").arg(column);
}

MonthRanges PostgresDialect::inMonths(const QString& column, const QList<QDate>& months) const {
    MonthRanges ranges = monthRanges(column, months);
    // The ranges are joined by OR, which binds more loosely than AND; without the parentheses a
    // further condition put beside it would apply to one range only.
    ranges.condition = QStringLiteral("(%1)").arg(ranges.condition);
    return ranges;
}

QString PostgresDialect::yearOf(const QString& column) const {
    return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(column);
}

// The last argument false makes the next key the given number itself: a largest key of 41 gives
// 42, an empty table gives 1. Both names go into the text unescaped, so they must be the program's
// own.
QString PostgresDialect::identityCatchUp(const QString& table, const QString& column) const {
    return QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                          "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
        .arg(table.toLower(), column.toLower());
}

QString PostgresDialect::columnNames() const {
    return QStringLiteral("SELECT column_name FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND table_name = lower(?)");
}

// An update gives the row a new ctid, so a value must not be kept across writes.
QString PostgresDialect::rowLocator() const { return QStringLiteral("ctid"); }

QString PostgresDialect::byteOrder(const QString& expression) const {
    // The parentheses make the collation apply to the whole expression, not just to its last
    // operand.
    return QStringLiteral("(%1) COLLATE \"C\"").arg(expression);
}

QString SqliteDialect::beginWrite() const { return QStringLiteral("BEGIN IMMEDIATE"); }
QString SqliteDialect::lockSetStatement(int) const { return {}; }
QString PostgresDialect::beginWrite() const { return QStringLiteral("BEGIN"); }
// For two sets this gives two lock calls and four ? marks. The locks last until the transaction
// ends, and writers must name their sets in one common order, or two of them can wait for each
// other.
QString PostgresDialect::lockSetStatement(int sets) const {
    // The select list is evaluated in its order.
    QStringList locks;
    for (int i = 0; i < sets; ++i)
        locks << QStringLiteral("pg_advisory_xact_lock(?, ?)");
    return QStringLiteral("SELECT ") + locks.join(QStringLiteral(", "));
}

QString SqliteDialect::emptyTable(const QString& table) const { return QStringLiteral("DELETE FROM ") + table; }
QString PostgresDialect::emptyTable(const QString& table) const { return QStringLiteral("TRUNCATE ") + table; }

// SQLite has no hash join: a subquery read apart would only be searched row by row.
QString SqliteDialect::readOnceFirst() const { return {}; }
QString PostgresDialect::readOnceFirst() const { return QStringLiteral("MATERIALIZED"); }

MonthRanges monthRanges(const QString& column, const QList<QDate>& months) {
    if (months.isEmpty())
        throw invalidArgumentError();
    QList<QDate> firsts;
    for (const QDate& month : months)
        firsts << QDate(month.year(), month.month(), 1);
    // std::unique drops only equal neighbours, so the sort must come first; the run search below
    // needs the order too.
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    MonthRanges ranges;
    QStringList parts;
    for (qsizetype m = 0; m < firsts.size();) {
        qsizetype end = m + 1;
        // Extends the run while the next month follows directly, also over a year's end. November
        // 2023 to January 2024 plus March 2024 give two ranges: 2023-11-01 to before 2024-02-01,
        // and 2024-03-01 to before 2024-04-01.
        while (end < firsts.size() && firsts.at(end) == firsts.at(end - 1).addMonths(1))
            ++end;
        parts << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
        ranges.bounds << firsts.at(m) << firsts.at(end - 1).addMonths(1);
        m = end;
    }
    ranges.condition = parts.join(QStringLiteral(" OR "));
    return ranges;
}
