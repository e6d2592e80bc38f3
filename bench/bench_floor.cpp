/*
 * Times the bare reading of the price rows and writing of the report rows on either database kind.
 * measureFloor takes the native handle from the pooled connection, creates an empty scratch table
 * and passes both to pgFloor or sqliteFloor. These read through the same priceSelect text, then
 * write every report row in one transaction and return the seconds taken. Creating and dropping
 * the table lie outside the clock, and a scope guard issues the drop also when an exception leaves
 * the function.
 */
#include "bench/bench_floor.h"

#include "engine/compile/report_store.h"
#include "platform/db/connections.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>

// The floor speaks to the C libraries straight, on the handle of the bench's own
// connection: no engine, no Qt SQL, no row type between.
namespace {

// The three months' price rows, one range of dates per run of consecutive months, as
// the compilation reads them.
QByteArray priceSelect(QList<QDate> months) {
    // The list is a copy, so sorting leaves the caller's order of base, previous and current month
    // alone. Duplicates must go, or UNION ALL would read a month twice.
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    QByteArrayList parts;
    for (qsizetype i = 0; i < months.size();) {
        qsizetype j = i + 1;
        // Extends the run while each month follows the one before. January 2023, January 2024 and
        // February 2024 make two runs: the first alone, then the other two.
        while (j < months.size() && months[j] == months[j - 1].addMonths(1))
            ++j;
        // The range is half open, ending before the month after the run's last: for January and
        // February 2024 it is >= 2024-01-01 and < 2024-03-01. No day count of a month is needed.
        parts << "SELECT EstSN, \"code\", \"date\", Value1, Value1_Flag FROM tblPrice WHERE \"date\" >= '" +
                     months[i].toString(Qt::ISODate).toLatin1() + "' AND \"date\" < '" +
                     months[j - 1].addMonths(1).toString(Qt::ISODate).toLatin1() + "'";
        i = j;
    }
    return parts.join(" UNION ALL ");
}

QByteArray columnList() {
    // The order of these names fixes the order in which both writers below must supply their
    // values; a change in reportColumns() has to be followed in each.
    QByteArrayList names;
    for (QString c : reportColumns())
        names << c.remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLower().toLatin1();
    // Both names must be in the list, since indexOf gives -1 for a missing one and replace needs a
    // valid index.
    names.replace(names.indexOf("code"), "\"code\"");
    names.replace(names.indexOf("description"), "\"description\"");
    return names.join(", ");
}

void check(bool ok, const char* what) {
    if (!ok)
        throw AppError(ErrorNumber::General, QStringLiteral("floor: %1").arg(QLatin1String(what)));
}

const char* flag(bool imputed) { return imputed ? "Imputed" : "Actual"; }

// Reads through one prepared statement, then inserts through another that is reset and bound anew
// for each row.
double sqliteFloor(sqlite3* db, const QByteArray& scratch, const QList<QDate>& months, const ReportTable& report) {
    QElapsedTimer clock;
    clock.start();
    const QByteArray select = priceSelect(months);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, select.constData(), -1, &s, nullptr) == SQLITE_OK, "prepare select");
    long long sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The fields are fetched and summed so that the reading includes getting at the values,
        // not just stepping over rows.
        sum += sqlite3_column_int(s, 0);
        sum += sqlite3_column_bytes(s, 1) + sqlite3_column_bytes(s, 2) + sqlite3_column_bytes(s, 4);
        sum += sqlite3_column_double(s, 3) > 0;
        (void)sqlite3_column_text(s, 1);
        (void)sqlite3_column_text(s, 2);
        (void)sqlite3_column_text(s, 4);
    }
    sqlite3_finalize(s);

    const QByteArray insert = "INSERT INTO " + scratch + " (" + columnList() +
                              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // One transaction around all rows; in autocommit mode SQLite would commit after each insert.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    check(sqlite3_prepare_v2(db, insert.constData(), -1, &s, nullptr) == SQLITE_OK, "prepare insert");
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    // months is expected as base, previous, current, so index 2 is the current month.
    const QByteArray curr = months.value(2).toString(Qt::ISODate).toLatin1();
    const QByteArray prev = months.value(1).toString(Qt::ISODate).toLatin1();
    const QByteArray base = months.value(0).toString(Qt::ISODate).toLatin1();
    auto text = [&](int i, const QByteArray& t) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the toUtf8() temporaries passed in
        // are gone before the statement is stepped.
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    auto real = [&](int i, const ChainCell& c) {
        // A cell that holds no number is stored as NULL, not as zero.
        c.isNumber() ? sqlite3_bind_double(s, i, c.value) : sqlite3_bind_null(s, i);
    };
    for (int r = 0; r < report.size(); ++r) {
        const ReportRow& row = report.rows[size_t(r)];
        const ImputedFlags& f = report.flags[size_t(r)];
        sqlite3_bind_int(s, 1, row.estSN.value_or(0));
        sqlite3_bind_int(s, 2, 2);
        sqlite3_bind_int(s, 3, 2);
        text(4, row.label.toUtf8());
        sqlite3_bind_int(s, 5, row.level);
        text(6, row.code.toUtf8());
        text(7, row.desc.toUtf8());
        text(8, stamp);
        text(9, "bench");
        text(10, "bench");
        text(11, curr);
        text(12, prev);
        text(13, base);
        real(14, row.stpr);
        real(15, row.index);
        real(16, row.updatedWeight);
        // SQLITE_STATIC, without a copy, is enough here: flag() returns string literals, which
        // live as long as the program.
        sqlite3_bind_text(s, 17, flag(f[0]), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 18, flag(f[1]), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 19, flag(f[2]), -1, SQLITE_STATIC);
        check(sqlite3_step(s) == SQLITE_DONE, "insert");
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but all 19 are set anew for each row.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    // The sum enters the result so that the compiler cannot discard the reads' arithmetic as
    // unused.
    return clock.nsecsElapsed() / 1e9 + (sum == -1 ? 1 : 0);
}

// The expected status is a parameter because a COPY that starts well answers with a copy state,
// not PGRES_COMMAND_OK. The error text belongs to the connection, so it can still be read after
// the result is cleared.
void pgCommand(PGconn* conn, const QByteArray& sql, ExecStatusType expected) {
    PGresult* res = PQexec(conn, sql.constData());
    const bool ok = PQresultStatus(res) == expected;
    PQclear(res);
    if (!ok)
        throw AppError(ErrorNumber::General, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
}

void appendText(QByteArray& out, const QString& t) {
    // COPY's text format uses tab and newline as separators, so these are written as a backslash
    // and a letter: a tab inside a label becomes \t. Going byte by byte is sound in UTF-8, where
    // no byte of a multibyte character equals one of the four.
    for (const char c : t.toUtf8()) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
            out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
}

void appendReal(QByteArray& out, const ChainCell& c) {
    if (!c.isNumber()) {
        // COPY's default mark for NULL.
        out += "\\N";
        return;
    }
    char buf[32];
    // to_chars writes no terminating zero, so the length comes from the end pointer. Its digits
    // are the shortest that read back as the same value, whatever the locale.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, c.value).ptr - buf);
}

// Does the same work as sqliteFloor, but with COPY in both directions.
double pgFloor(PGconn* conn, const QByteArray& scratch, const QList<QDate>& months, const ReportTable& report) {
    QElapsedTimer clock;
    clock.start();
    pgCommand(conn, "COPY (" + priceSelect(months) + ") TO STDOUT", PGRES_COPY_OUT);
    char* line = nullptr;
    long long bytes = 0;
    int n;
    // A positive result is the length of one row, in a buffer that libpq allocates and the caller
    // must free; zero or less ends the loop.
    while ((n = PQgetCopyData(conn, &line, 0)) > 0) {
        bytes += n;
        PQfreemem(line);
    }
    // Results are taken until null, which tells that the COPY is finished and the connection is
    // free for the next command.
    while (PGresult* res = PQgetResult(conn))
        PQclear(res);

    pgCommand(conn, "BEGIN", PGRES_COMMAND_OK);
    pgCommand(conn, "COPY " + scratch + " (" + columnList() + ") FROM STDIN", PGRES_COPY_IN);
    // Carries its own tabs on both sides, as does dates below, so the fields next to them must add
    // none.
    const QByteArray fixed = "\t2\t2\t";
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    const QByteArray dates = "\tbench\tbench\t" + months.value(2).toString(Qt::ISODate).toLatin1() + '\t' +
                             months.value(1).toString(Qt::ISODate).toLatin1() + '\t' +
                             months.value(0).toString(Qt::ISODate).toLatin1() + '\t';
    QByteArray buffer;
    for (int r = 0; r < report.size(); ++r) {
        const ReportRow& row = report.rows[size_t(r)];
        const ImputedFlags& f = report.flags[size_t(r)];
        buffer += QByteArray::number(row.estSN.value_or(0)) + fixed;
        appendText(buffer, row.label);
        buffer += '\t' + QByteArray::number(row.level) + '\t';
        appendText(buffer, row.code);
        buffer += '\t';
        appendText(buffer, row.desc);
        buffer += '\t' + stamp + dates;
        appendReal(buffer, row.stpr);
        buffer += '\t';
        appendReal(buffer, row.index);
        buffer += '\t';
        appendReal(buffer, row.updatedWeight);
        buffer += QByteArray("\t") + flag(f[0]) + '\t' + flag(f[1]) + '\t' + flag(f[2]) + '\n';
        // Sends in pieces of a little over 1 MiB (1 << 20 = 1048576 bytes) to bound the memory
        // used; the second test sends what remains after the last row.
        if (buffer.size() > (1 << 20) || r == report.size() - 1) {
            check(PQputCopyData(conn, buffer.constData(), int(buffer.size())) == 1, "copy data");
            buffer.clear();
        }
    }
    check(PQputCopyEnd(conn, nullptr) == 1, "copy end");
    bool ok = true;
    // The server's verdict on the rows comes only now. All results are taken before the check may
    // throw, so the connection is not left in the middle of the COPY.
    while (PGresult* res = PQgetResult(conn)) {
        ok = ok && PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
    }
    check(ok, "copy");
    pgCommand(conn, "COMMIT", PGRES_COMMAND_OK);
    return clock.nsecsElapsed() / 1e9 + (bytes == -1 ? 1 : 0);
}

}  // namespace

double measureFloor(const EngineContext& ctx, const QList<QDate>& months, const ReportTable& report) {
    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    // The variant holds the native pointer itself, so constData() points to a pointer; hence the
    // double indirection in both casts below.
    const QVariant handle = db.driver()->handle();
    // A scratch table of this run's own: runs against one database at once never meet.
    const QByteArray scratch = "bench_floor_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    // The false condition copies the columns but no rows. Indexes and constraints are not carried
    // over, so their upkeep is not part of the floor.
    const QByteArray create = "CREATE TABLE " + scratch + " AS SELECT * FROM tblReport WHERE 1 = 0";
    const QByteArray drop = "DROP TABLE IF EXISTS " + scratch;
    if (ctx.dataSource == 2) {
        PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
        pgCommand(conn, "SET client_min_messages = warning", PGRES_COMMAND_OK);
        pgCommand(conn, create, PGRES_COMMAND_OK);
        const auto dropped = qScopeGuard([&] {
            // PostgreSQL refuses other commands in a failed transaction, so the rollback must come
            // before the drop. Results go unread here, as the guard may be running while an
            // exception is under way.
            if (PQtransactionStatus(conn) != PQTRANS_IDLE)
                PQclear(PQexec(conn, "ROLLBACK"));
            PQclear(PQexec(conn, drop.constData()));
        });
        return pgFloor(conn, scratch, months, report);
    }
    sqlite3* conn = *static_cast<sqlite3* const*>(handle.constData());
    check(sqlite3_exec(conn, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "create");
    const auto dropped = qScopeGuard([&] {
        // Autocommit is off exactly while a transaction is open, as after an insert that threw.
        if (!sqlite3_get_autocommit(conn))
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(conn, drop.constData(), nullptr, nullptr, nullptr);
    });
    return sqliteFloor(conn, scratch, months, report);
}
