/*
 * Copies a query's rows into one flat list of cells, to be read by row and field in any order.
 * fromQuery adds each row with appendRow and fills it through the bounds-checked cell, which value
 * also uses once it has found the field. The free functions convert dates between cell values, Qt
 * dates and texts.
 */
#include "engine/store/query_result.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

QueryResult::QueryResult(QStringList fieldNames, int rows) : empty_(false), names_(std::move(fieldNames)), rows_(rows) {
    cells_.resize(qsizetype(rows_) * names_.size());
}

QueryResult QueryResult::fromQuery(QSqlQuery& query, bool spareRow, const std::function<bool()>& goOn) {
    // A next() that succeeds already stands on the first row, hence the do-while below. Without a
    // row the result is Empty even with spareRow.
    if (!query.isActive() || !query.isSelect() || !query.next())
        return {};
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    QueryResult result(names, 0);
    do {
        result.appendRow();
        for (int f = 0; f < names.size(); ++f)
            result.cell(result.rows_ - 1, f) = query.value(f);
        // Asked after the last row too, so a stop there still drops the whole copy.
        if (goOn && !goOn())
            return {};
    } while (query.next());
    if (spareRow)
        result.appendRow();
    return result;
}

int QueryResult::fieldIndex(const QString& name) const {
    // Of two fields with one name the first wins; the other needs its index.
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& QueryResult::cell(int row, int field) const {
    if (field < 0 || field >= names_.size() || row < 0 || row >= rows_)
        throw std::out_of_range("QueryResult index out of range");
    // With 3 fields, row 2, field 1 is cell 2 * 3 + 1 = 7.
    return cells_[qsizetype(row) * names_.size() + field];
}

QVariant& QueryResult::cell(int row, int field) {
    return const_cast<QVariant&>(static_cast<const QueryResult*>(this)->cell(row, field));
}

QVariant QueryResult::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        throw std::out_of_range("QueryResult has no such field");
    return cell(row, f);
}

void QueryResult::appendRow() {
    empty_ = false;
    ++rows_;
    // The new cells go at the end, so earlier ones keep their index; references taken from cell do
    // not outlast a resize that reallocates.
    cells_.resize(qsizetype(rows_) * names_.size());
}

QDate toDate(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString();
    // A time part is cut off: "2002-07-01 13:45:00" gives 2002-07-01.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString();
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

QDate monthToDate(const QString& month) {
    const QStringList parts = month.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return {};
    bool okMonth = false, okYear = false;
    const int m = parts[0].toInt(&okMonth);
    const int y = parts[1].toInt(&okYear);
    if (!okMonth || !okYear || parts[1].size() != 4)
        return {};
    // "7/2002" gives 1 July 2002; "13/2002" passes the checks above and comes out invalid here.
    return QDate(y, m, 1);
}

QString dateToMonth(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("MM/yyyy")) : QString(); }

QString dateToDay(const QDate& date) {
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("d MMM yyyy")) : QString();
}
