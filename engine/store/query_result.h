#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;

// The rows of a read, indexed (row, field) from 0, as a grid is, with the fields in the
// order of the operation. A default-made result is Empty (no row matched), which is not the same as
// a table; a Null value stays Null, apart from an empty text.
class QueryResult {
public:
    QueryResult() = default;
    QueryResult(QStringList fieldNames, int rows);

    // Copies every row of an active query; Empty when it has none. With spareRow one
    // empty row follows the data (row count = record count + 1). goOn, when given, is
    // asked after every row copied: false stops the read, which then gives Empty.
    static QueryResult fromQuery(QSqlQuery& query, bool spareRow = false, const std::function<bool()>& goOn = {});

    bool isEmpty() const { return empty_; }
    int fieldCount() const { return int(names_.size()); }
    int rowCount() const { return rows_; }
    const QStringList& fieldNames() const { return names_; }
    int fieldIndex(const QString& name) const;  // -1 when absent; case does not count

    const QVariant& cell(int row, int field) const;
    QVariant& cell(int row, int field);
    QVariant value(int row, const QString& field) const;

    void appendRow();

private:
    bool empty_ = true;
    QStringList names_;
    int rows_ = 0;
    QVector<QVariant> cells_;  // row-major
};

// Dates come back as QDate on PostgreSQL and as ISO text on SQLite.
QDate toDate(const QVariant& value);
QDateTime toDateTime(const QVariant& value);
// "MM/yyyy" month texts, as months cross the engine.
QDate monthToDate(const QString& month);  // first day; invalid when not a month
QString dateToMonth(const QDate& date);
// A day as the program's messages and questions name it, "1 Jul 2002" whatever the
// desktop's language: never the month first, which reads as another day elsewhere.
QString dateToDay(const QDate& date);
