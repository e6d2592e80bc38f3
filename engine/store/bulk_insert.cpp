#include "engine/store/bulk_insert.h"

#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

namespace {

// One value in COPY's text format.
void appendCopyValue(QByteArray& out, const QVariant& v) {
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double: out += QByteArray::number(v.toDouble(), 'g', 17); return;
    case QMetaType::Int:
    case QMetaType::LongLong: out += QByteArray::number(v.toLongLong()); return;
    case QMetaType::Bool: out += v.toBool() ? "t" : "f"; return;
    case QMetaType::QDate: out += v.toDate().toString(Qt::ISODate).toUtf8(); return;
    case QMetaType::QDateTime:
        out += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        return;
    default: break;
    }
    const QByteArray text = v.toString().toUtf8();
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

PGconn* pgConnection(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !QByteArray(handle.typeName()).contains("conn"))
        throw AppError(ErrorNumber::Connection, QStringLiteral("No PostgreSQL connection handle."));
    return *static_cast<PGconn* const*>(handle.data());
}

void copyIn(Transaction& tx, const QString& table, const QStringList& columns, int rows,
            const std::function<void(int, QVariantList&)>& row) {
    PGconn* conn = pgConnection(tx.database());
    const QByteArray sql =
        tx.dialect()
            .prepare(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))))
            .toUtf8();
    PGresult* res = PQexec(conn, sql.constData());
    const bool started = PQresultStatus(res) == PGRES_COPY_IN;
    PQclear(res);
    if (!started)
        throw AppError(ErrorNumber::General, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    QByteArray buffer;
    QVariantList values;
    bool failed = false;
    for (int i = 0; i < rows && !failed; ++i) {
        values.clear();
        row(i, values);
        for (int f = 0; f < values.size(); ++f) {
            if (f)
                buffer += '\t';
            appendCopyValue(buffer, values.at(f));
        }
        buffer += '\n';
        if (buffer.size() > (1 << 20) || i == rows - 1) {
            failed = PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1;
            buffer.clear();
        }
    }
    PQputCopyEnd(conn, failed ? "aborted" : nullptr);
    QString error;
    while ((res = PQgetResult(conn)) != nullptr) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
    }
    if (failed || !error.isEmpty())
        throw AppError(ErrorNumber::General, error.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)) : error);
}

}  // namespace

void bulkInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                const std::function<void(int, QVariantList&)>& row) {
    if (rows <= 0)
        return;
    if (tx.dialect().kind() == SqlDialect::Kind::PostgreSQL) {
        copyIn(tx, table, columns, rows, row);
        return;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(tx.database());
    const QString text =
        tx.dialect().prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (!insert.prepare(text))
        throw AppError(ErrorNumber::General, insert.lastError().text());
    QVariantList values;
    for (int i = 0; i < rows; ++i) {
        values.clear();
        row(i, values);
        for (int f = 0; f < values.size(); ++f)
            insert.bindValue(f, tx.dialect().bindValue(values.at(f)));
        if (!insert.exec())
            throw AppError(ErrorNumber::General, insert.lastError().text());
    }
}
