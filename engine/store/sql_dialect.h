#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

// "(column >= ? AND column < ?) OR …", one range for each run of consecutive months
// (repeats read once), and the first days to bind: the date index serves, where a month
// key computed of each row serves none and leaves the server's planner guessing, and a
// stored time of day cannot move a row out of its month. An empty list is refused
// (invalid argument).
struct MonthRanges {
    QString condition;
    QVariantList bounds;
};
MonthRanges monthRanges(const QString& column, const QList<QDate>& months);

// Everything in which the two database kinds differ, in one class per kind.
//
// Statements are written once for both kinds. Column names that are reserved words
// (Date, Code, Group, Desc, Unit, User, User_Machine, Description) stand in square
// brackets, "[Date]"; prepare() turns them into quoted lower-case names, the one
// quoting rule that fits both kinds (PostgreSQL folds unquoted names to lower case,
// SQLite ignores case). Booleans are written TRUE and FALSE, which both kinds read.
// Dates and outside text are always bound as parameters.
class SqlDialect {
public:
    enum class Kind { SQLite = 1, PostgreSQL = 2 };

    virtual ~SqlDialect() = default;
    virtual Kind kind() const = 0;

    // Rewrites bracketed names outside string literals.
    QString prepare(const QString& statement) const;

    // A value ready to bind: dates as the kind stores them.
    virtual QVariant bindValue(const QVariant& value) const = 0;

    // Text "yyyy-MM" of a date column, for grouping and comparing by month.
    virtual QString monthKey(const QString& column) const = 0;
    // The year of a date column as a number.
    virtual QString yearOf(const QString& column) const = 0;
    // A condition that holds where a date column falls in one of the months (each
    // given by any of its days; the list is not empty), with the values it binds in
    // order. It means monthKey(column) IN (the months' keys); on PostgreSQL it compares
    // the dates themselves, which the column's index can serve and which formats no
    // text per row.
    virtual MonthRanges inMonths(const QString& column, const QList<QDate>& months) const = 0;

    // After rows were loaded with explicit keys: lets the identity go on above them.
    virtual QString identityCatchUp(const QString& table, const QString& column) const = 0;

    // The lower-case names of a table's columns, the table's name bound as the one
    // parameter; no row when the table does not exist.
    virtual QString columnNames() const = 0;
    // The hidden column that tells a table's rows apart, in the order a plain read returns them.
    virtual QString rowLocator() const = 0;
    // A text expression ordered by its bytes, whatever the database's own collation:
    // where text order decides what is computed, numbered or stored, both kinds order
    // as SQLite's binary collation does.
    virtual QString byteOrder(const QString& expression) const = 0;

    // Opens a transaction that writes: on SQLite the write lock is taken at once, so a
    // writer waits (or gets "locked") at the start rather than half-way.
    virtual QString beginWrite() const = 0;
    // Serialises the writers of one stored set inside their transactions (two whole
    // numbers bound as the set's key, two more for each further set, taken in their
    // order); empty where beginWrite() already holds every other writer off.
    virtual QString lockSetStatement(int sets = 1) const = 0;
    // What stands between "WITH name AS" and the subquery so that the database reads the
    // subquery once on its own instead of folding it into the outer query: the server's
    // planner then sizes the joins on the subquery's real row count (it guesses a join of
    // prices and products on outlet and code far too small and loops over an index).
    virtual QString readOnceFirst() const = 0;
    // Empties a scratch table of the program's own, its storage given back at once: on a
    // server a table emptied by DELETE keeps its dead rows until a vacuum, which never
    // comes to a temporary table, and every later scan of it reads them again.
    virtual QString emptyTable(const QString& table) const = 0;

    static const SqlDialect& forKind(Kind kind);
};

// Whether text a comes before text b in the order of their bytes (UTF-8), the order
// byteOrder() gives in a statement; for orders made in memory.
bool byteOrderLess(QStringView a, QStringView b);

class SqliteDialect final : public SqlDialect {
public:
    Kind kind() const override { return Kind::SQLite; }
    QVariant bindValue(const QVariant& value) const override;
    QString monthKey(const QString& column) const override;
    QString yearOf(const QString& column) const override;
    MonthRanges inMonths(const QString& column, const QList<QDate>& months) const override;
    QString identityCatchUp(const QString& table, const QString& column) const override;
    QString columnNames() const override;
    QString rowLocator() const override;
    QString byteOrder(const QString& expression) const override;
    QString beginWrite() const override;
    QString emptyTable(const QString& table) const override;
    QString lockSetStatement(int sets = 1) const override;
    QString readOnceFirst() const override;
};

class PostgresDialect final : public SqlDialect {
public:
    Kind kind() const override { return Kind::PostgreSQL; }
    QVariant bindValue(const QVariant& value) const override;
    QString monthKey(const QString& column) const override;
    QString yearOf(const QString& column) const override;
    MonthRanges inMonths(const QString& column, const QList<QDate>& months) const override;
    QString identityCatchUp(const QString& table, const QString& column) const override;
    QString columnNames() const override;
    QString rowLocator() const override;
    QString byteOrder(const QString& expression) const override;
    QString beginWrite() const override;
    QString emptyTable(const QString& table) const override;
    QString lockSetStatement(int sets = 1) const override;
    QString readOnceFirst() const override;
};
