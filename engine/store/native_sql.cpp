#include "engine/store/native_sql.h"

#include "engine/store/record_locks.h"
#include "engine/store/wait_words.h"
#include "platform/db/sqlite_busy_wait.h"

#include <QFile>
#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <deque>
#include <libpq-fe.h>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// The driver's handle: "sqlite3*" or "PGconn*".
template <class Handle>
Handle* driverHandle(const QSqlDatabase& db, const char* typeName) {
    const QVariant handle = db.driver()->handle();
    // The type's name as the driver registered it: "pg_conn*", "sqlite3*".
    if (!handle.isValid() || !QByteArray(handle.typeName()).contains(QByteArray(typeName).chopped(1)))
        throw AppError(ErrorNumber::Connection,
                       QStringLiteral("The database connection offers no %1 handle (%2).")
                           .arg(QString::fromLatin1(typeName), QString::fromLatin1(handle.typeName())));
    return *static_cast<Handle* const*>(handle.constData());
}

// Qt SQL's numbers for PostgreSQL errors: the SQLSTATE when numeric, else 1000 plus
// the statement-error type.
constexpr int kPgStatementError = 1002;

// A failure without the server's code is the library's own: the connection broke (a
// write that failed leaves the connection's status as it was until its next read), so
// it is told as the server's going, never in the library's words.
AppError pgError(PGconn* conn, const PGresult* res, const QString& statement = {}) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    if (std::optional<AppError> plain =
            SaveClash::fromCode(code, statement, code.isEmpty() || PQstatus(conn) == CONNECTION_BAD))
        return *plain;
    bool ok = false;
    const int number = QByteArray(state).toInt(&ok);
    return SaveClash::asGiven(ok ? number : kPgStatementError,
                              QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)), code);
}

// ---- SQLite ----

class SqliteRow final : public NativeRow {
public:
    explicit SqliteRow(sqlite3_stmt* s) : s_(s) {}
    bool isNull(int c) const override { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    long long toInt(int c) const override { return sqlite3_column_int64(s_, c); }
    double toDouble(int c) const override { return sqlite3_column_double(s_, c); }
    bool toBool(int c) const override { return sqlite3_column_int64(s_, c) != 0; }
    std::string_view text(int c) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(s_, c))) : std::string_view();
    }

private:
    sqlite3_stmt* s_;
};

// SQLite's error rc on db: a file held past the wait in the program's words, by whose
// hold it was (stmt, when known, tells whether the statement only read), else the
// library's text under rc, as Qt SQL numbers it.
AppError sqliteError(sqlite3* db, int rc, sqlite3_stmt* stmt = nullptr) {
    if (std::optional<AppError> held = SaveClash::fromFile(db, rc, !stmt || sqlite3_stmt_readonly(stmt)))
        return *held;
    return AppError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
}

// A prepared statement, finalized when it goes.
struct SqliteStatement {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    SqliteStatement(sqlite3* d, const QString& text) : db(d) {
        const QByteArray sql = text.toUtf8();
        const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc);
    }
    ~SqliteStatement() { sqlite3_finalize(stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
};

void bindSqlite(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: sqlite3_bind_int64(stmt, index, value.toLongLong()); return;
    case QMetaType::Double: sqlite3_bind_double(stmt, index, value.toDouble()); return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void readSqlite(sqlite3* db, const SqlDialect& dialect, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row) {
    SqliteStatement s(db, dialect.prepare(statement.text));
    for (int i = 0; i < statement.params.size(); ++i)
        bindSqlite(s.stmt, i + 1, dialect.bindValue(statement.params.at(i)));
    const SqliteRow current(s.stmt);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
        row(current);
    if (rc != SQLITE_DONE)
        throw sqliteError(db, rc, s.stmt);
}

// ---- PostgreSQL ----

// A value as a literal of the statement text: COPY takes no bound parameters.
QByteArray pgLiteral(PGconn* conn, const QVariant& value) {
    if (value.isNull())
        return "NULL";
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::Double: return "CAST('" + QByteArray::number(value.toDouble(), 'g', 17) + "' AS double precision)";
    case QMetaType::Bool: return value.toBool() ? "TRUE" : "FALSE";
    case QMetaType::QDate: return "DATE '" + value.toDate().toString(Qt::ISODate).toLatin1() + "'";
    case QMetaType::QDateTime:
        return "TIMESTAMP '" + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1() + "'";
    default: break;
    }
    const QByteArray text = value.toString().toUtf8();
    char* quoted = PQescapeLiteral(conn, text.constData(), size_t(text.size()));
    if (!quoted)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("A text of this command is not valid in the server's character set."));
    const QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

// The statement with each '?' outside quotes replaced by its value's literal.
QByteArray pgInline(PGconn* conn, const QString& text, const QVariantList& params) {
    const QByteArray sql = text.toUtf8();
    QByteArray out;
    out.reserve(sql.size() + 32 * params.size());
    char quote = 0;
    int next = 0;
    for (const char c : sql) {
        if (quote) {
            quote = c == quote ? 0 : quote;  // a doubled quote closes and reopens
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            if (next >= params.size())
                throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("A statement has more marks than values."));
            out += pgLiteral(conn, params.at(next++));
            continue;
        }
        out += c;
    }
    if (next != params.size())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("A statement has fewer marks than values."));
    return out;
}

// One line of COPY's text format, split into its fields; escaped texts decoded.
class PgCopyRow final : public NativeRow {
public:
    void parse(const char* line, size_t size) {
        if (size && line[size - 1] == '\n')
            --size;
        fields_.clear();
        decoded_.clear();
        size_t start = 0;
        for (size_t i = 0; i <= size; ++i) {
            if (i == size || line[i] == '\t') {
                addField(line + start, i - start);
                start = i + 1;
            }
        }
    }
    bool isNull(int c) const override { return fields_[size_t(c)].null; }
    long long toInt(int c) const override {
        const std::string_view t = fields_[size_t(c)].text;
        long long v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    double toDouble(int c) const override {
        const std::string_view t = fields_[size_t(c)].text;
        double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc()) {  // NaN and Infinity are spelled the server's way
            if (t == "NaN")
                return std::numeric_limits<double>::quiet_NaN();
            if (t == "Infinity" || t == "-Infinity")
                return t[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        }
        return v;
    }
    bool toBool(int c) const override { return fields_[size_t(c)].text == "t"; }
    std::string_view text(int c) const override { return fields_[size_t(c)].text; }

private:
    struct Field {
        std::string_view text;
        bool null;
    };
    void addField(const char* p, size_t n) {
        const std::string_view raw(p, n);
        if (raw == "\\N") {
            fields_.push_back({{}, true});
            return;
        }
        if (raw.find('\\') == std::string_view::npos) {
            fields_.push_back({raw, false});
            return;
        }
        decoded_.emplace_back();
        std::string& d = decoded_.back();
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != '\\' || i + 1 == n) {
                d += p[i];
                continue;
            }
            const char e = p[++i];
            switch (e) {
            case 'b': d += '\b'; break;
            case 'f': d += '\f'; break;
            case 'n': d += '\n'; break;
            case 'r': d += '\r'; break;
            case 't': d += '\t'; break;
            case 'v': d += '\v'; break;
            case 'x': {
                int v = 0, k = 0;
                for (; k < 2 && i + 1 < n && std::isxdigit(static_cast<unsigned char>(p[i + 1])); ++k)
                    v = v * 16 + QByteArray(1, p[++i]).toInt(nullptr, 16);
                d += k ? char(v) : 'x';
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0';
                    for (int k = 0; k < 2 && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '7'; ++k)
                        v = v * 8 + (p[++i] - '0');
                    d += char(v);
                } else {
                    d += e;
                }
            }
        }
        fields_.push_back({std::string_view(d), false});
    }
    std::vector<Field> fields_;
    std::deque<std::string> decoded_;  // a deque keeps the views of earlier fields valid
};

// Ends a COPY: collects its results and raises the first error.
void finishCopy(PGconn* conn, const QString& statement) {
    std::optional<AppError> error;
    while (PGresult* res = PQgetResult(conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && !error)
            error = pgError(conn, res, statement);
        PQclear(res);
    }
    if (error)
        throw *error;
}

void readPostgres(PGconn* conn, const SqlDialect& dialect, const SqlStatement& statement,
                  const std::function<void(const NativeRow&)>& row) {
    const QByteArray sql = "COPY (" + pgInline(conn, dialect.prepare(statement.text), statement.params) + ") TO STDOUT";
    PGresult* res = PQexec(conn, sql.constData());
    if (PQresultStatus(res) != PGRES_COPY_OUT) {
        const AppError error = pgError(conn, res, statement.text);
        PQclear(res);
        finishCopy(conn, statement.text);
        throw error;
    }
    PQclear(res);
    PgCopyRow current;
    char* line = nullptr;
    int size;
    std::optional<AppError> failure;
    while ((size = PQgetCopyData(conn, &line, 0)) > 0) {
        if (!failure) {
            try {
                current.parse(line, size_t(size));
                row(current);
            } catch (const AppError& e) {
                failure = e;  // the rest is read to the end, so the connection stays usable
            }
        }
        PQfreemem(line);
    }
    finishCopy(conn, statement.text);
    if (failure)
        throw *failure;
}

// ---- writing ----

// The texts of the few dates of a save, each formatted once.
class DateTexts {
public:
    std::string_view text(const QDate& d) {
        for (const auto& [date, bytes] : kept_)
            if (date == d)
                return std::string_view(bytes.constData(), size_t(bytes.size()));
        if (kept_.size() >= 8)
            kept_.clear();
        kept_.emplace_back(d, d.toString(Qt::ISODate).toLatin1());
        return std::string_view(kept_.back().second.constData(), size_t(kept_.back().second.size()));
    }

private:
    std::vector<std::pair<QDate, QByteArray>> kept_;
};

// The last time stamp's text, kept: a save's rows share most of theirs.
class StampText {
public:
    explicit StampText(QString pattern) : pattern_(std::move(pattern)) {}
    std::string_view text(const QDateTime& t) {
        if (text_.isEmpty() || t != last_) {
            last_ = t;
            text_ = t.toString(pattern_).toLatin1();
        }
        return std::string_view(text_.constData(), size_t(text_.size()));
    }

private:
    QString pattern_;
    QDateTime last_;
    QByteArray text_;
};

class SqliteValues final : public NativeValues {
public:
    // The values of a statement's rows one after the other.
    void start(sqlite3_stmt* s) {
        s_ = s;
        index_ = 0;
    }
    void null() override { sqlite3_bind_null(s_, ++index_); }
    void integer(long long v) override { sqlite3_bind_int64(s_, ++index_, v); }
    void real(double v) override { sqlite3_bind_double(s_, ++index_, v); }
    void boolean(bool v) override { sqlite3_bind_int64(s_, ++index_, v ? 1 : 0); }
    void text(std::string_view t) override {
        sqlite3_bind_text(s_, ++index_, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    void date(const QDate& d) override { d.isValid() ? text(dates_.text(d)) : null(); }
    // SQLite keeps time stamps to the second.
    void timestamp(const QDateTime& t) override { t.isValid() ? text(stamps_.text(t)) : null(); }
    using NativeValues::real;
    using NativeValues::text;

private:
    sqlite3_stmt* s_ = nullptr;
    int index_ = 0;
    DateTexts dates_;
    StampText stamps_{QStringLiteral("yyyy-MM-dd HH:mm:ss")};
};

void insertSqlite(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row) {
    sqlite3* db = static_cast<sqlite3*>(tx.handle());
    // Several rows a statement: each step runs the statement's program once for all of them.
    const int batch = std::clamp(8000 / int(std::max<qsizetype>(columns.size(), 1)), 1, 64);
    auto insertText = [&](int n) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString one = QStringLiteral("(%1)").arg(marks.join(QStringLiteral(", ")));
        QStringList all;
        for (int k = 0; k < n; ++k)
            all << one;
        return tx.dialect().prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", "))));
    };
    std::optional<SqliteStatement> many, single;
    SqliteValues values;
    int i = 0;
    auto run = [&](SqliteStatement& s, int n) {
        values.start(s.stmt);
        for (int k = 0; k < n; ++k)
            row(i++, values);
        const int rc = sqlite3_step(s.stmt);
        sqlite3_reset(s.stmt);
        if (rc != SQLITE_DONE)
            throw sqliteError(db, rc);
    };
    if (rows >= batch) {
        many.emplace(db, insertText(batch));
        while (rows - i >= batch)
            run(*many, batch);
    }
    if (i < rows) {
        single.emplace(db, insertText(1));
        while (i < rows)
            run(*single, 1);
    }
}

// One row in COPY's text format.
class CopyValues final : public NativeValues {
public:
    explicit CopyValues(QByteArray& out) : out_(out) {}
    void start() { first_ = true; }
    void null() override {
        sep();
        out_ += "\\N";
    }
    void integer(long long v) override {
        sep();
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr - buf);
    }
    void real(double v) override {
        sep();
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
        out_.append(buf, r.ptr - buf);
    }
    void boolean(bool v) override {
        sep();
        out_ += v ? 't' : 'f';
    }
    void text(std::string_view t) override {
        sep();
        if (t.find_first_of("\\\t\n\r") == std::string_view::npos) {
            out_.append(t.data(), qsizetype(t.size()));
            return;
        }
        for (const char c : t) {
            switch (c) {
            case '\\': out_ += "\\\\"; break;
            case '\t': out_ += "\\t"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            default: out_ += c;
            }
        }
    }
    void date(const QDate& d) override { d.isValid() ? raw(dates_.text(d)) : null(); }
    void timestamp(const QDateTime& t) override { t.isValid() ? raw(stamps_.text(t)) : null(); }
    using NativeValues::real;
    using NativeValues::text;

private:
    void sep() {
        if (!first_)
            out_ += '\t';
        first_ = false;
    }
    void raw(std::string_view t) {
        sep();
        out_.append(t.data(), qsizetype(t.size()));
    }
    QByteArray& out_;
    bool first_ = true;
    DateTexts dates_;
    StampText stamps_{QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")};
};

void insertPostgres(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                    const std::function<void(int, NativeValues&)>& row, RoundTrip& trip) {
    PGconn* conn = static_cast<PGconn*>(tx.handle());
    const QByteArray sql =
        tx.dialect()
            .prepare(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))))
            .toUtf8();
    PGresult* res = PQexec(conn, sql.constData());
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        const AppError error = pgError(conn, res, QString::fromUtf8(sql));
        PQclear(res);
        finishCopy(conn, QString::fromUtf8(sql));
        throw error;
    }
    PQclear(res);
    QByteArray buffer;
    buffer.reserve(1 << 20);
    CopyValues values(buffer);
    bool sent = true;
    std::optional<AppError> failure;
    for (int i = 0; i < rows && sent; ++i) {
        values.start();
        try {
            row(i, values);
        } catch (const AppError& e) {
            failure = e;
            break;
        }
        buffer += '\n';
        if (buffer.size() > (1 << 20) || i == rows - 1) {
            sent = PQputCopyData(conn, buffer.constData(), int(buffer.size())) == 1;
            buffer.clear();
            trip.heard();
        }
    }
    PQputCopyEnd(conn, sent && !failure ? nullptr : "aborted");
    std::optional<AppError> error;
    while ((res = PQgetResult(conn)) != nullptr) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && !error)
            error = pgError(conn, res, QString::fromUtf8(sql));
        PQclear(res);
    }
    if (failure)
        throw *failure;
    if (!sent || error)
        throw error ? *error : pgError(conn, nullptr, QString::fromUtf8(sql));
}

}  // namespace

QString NativeRow::toString(int column) const {
    if (isNull(column))
        return {};
    const std::string_view t = text(column);
    return t.empty() ? QString(QLatin1String("")) : QString::fromUtf8(t.data(), qsizetype(t.size()));
}

NativeHandle::NativeHandle(QSqlDatabase db, const SqlDialect& dialect)
    : dialect_(dialect), handle_(dialect.kind() == SqlDialect::Kind::PostgreSQL
                                     ? static_cast<void*>(driverHandle<PGconn>(db, "pg_conn*"))
                                     : static_cast<void*>(driverHandle<sqlite3>(db, "sqlite3*"))) {}

void nativeRead(const NativeHandle& db, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row) {
    RoundTrip trip([&] { return waitOn(db, statement.text); });
    const auto heardRow = [&](const NativeRow& r) {
        trip.heard();
        row(r);
    };
    if (db.dialect().kind() == SqlDialect::Kind::PostgreSQL)
        readPostgres(static_cast<PGconn*>(db.handle()), db.dialect(), statement, heardRow);
    else
        readSqlite(static_cast<sqlite3*>(db.handle()), db.dialect(), statement, heardRow);
}

void nativeRead(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement,
                const std::function<void(const NativeRow&)>& row, EngineHost* host) {
    const NativeHandle handle(db, dialect);
    besideTheWindows(
        host, [&] { return waitOn(db, statement.text); }, [&] { nativeRead(handle, statement, row); });
}

void nativeExec(const NativeHandle& db, const QList<SqlStatement>& statements) {
    if (statements.isEmpty())
        return;
    // Named by what it does, not by the settings that bound its locks.
    const auto named = std::find_if(statements.begin(), statements.end(), [](const SqlStatement& s) {
        return !s.text.contains(QLatin1String("set_config("));
    });
    const RoundTrip trip([&] { return waitOn(db, (named == statements.end() ? statements.first() : *named).text); });
    const SqlDialect& dialect = db.dialect();
    if (dialect.kind() == SqlDialect::Kind::PostgreSQL) {
        PGconn* conn = static_cast<PGconn*>(db.handle());
        for (const SqlStatement& s : statements) {
            // Without values a '?' is the statement's own text, as Qt SQL runs it.
            const QByteArray sql = s.params.isEmpty() ? dialect.prepare(s.text).toUtf8()
                                                      : pgInline(conn, dialect.prepare(s.text), s.params);
            PGresult* res = PQexec(conn, sql.constData());
            const ExecStatusType status = PQresultStatus(res);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                const AppError error = pgError(conn, res, s.text);
                PQclear(res);
                throw error;
            }
            PQclear(res);
        }
        return;
    }
    sqlite3* handle = static_cast<sqlite3*>(db.handle());
    for (const SqlStatement& s : statements) {
        SqliteStatement statement(handle, dialect.prepare(s.text));
        for (int i = 0; i < s.params.size(); ++i)
            bindSqlite(statement.stmt, i + 1, dialect.bindValue(s.params.at(i)));
        int rc;
        while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(handle, rc, statement.stmt);
    }
}

void nativeInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row) {
    const NativeHandle handle(tx.database(), tx.dialect());
    besideTheWindows(
        tx.host(), [&] { return waitOn(tx.database(), QStringLiteral("INSERT INTO ") + table); },
        [&] { nativeInsert(handle, table, columns, rows, row); });
}

void nativeInsert(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                  const std::function<void(int, NativeValues&)>& row) {
    if (rows <= 0)
        return;
    RoundTrip trip([&] { return waitOn(tx, QStringLiteral("INSERT INTO ") + table); });
    if (tx.dialect().kind() == SqlDialect::Kind::PostgreSQL)
        insertPostgres(tx, table, columns, rows, row, trip);
    else
        insertSqlite(tx, table, columns, rows, row);
}

// ---- committing part of a run ----

void nativeCommitAndBegin(const NativeHandle& db) { nativeExec(db, {"COMMIT", db.dialect().beginWrite()}); }

bool nativeWaitsForLock(const NativeHandle& db) {
    return db.dialect().kind() == SqlDialect::Kind::SQLite &&
           SqliteBusyWait::waitingNow(static_cast<sqlite3*>(db.handle()));
}

// ---- stopping a statement from another thread ----

// A server's cancel request, sent at most once at a time: a server whose main process
// answers nothing holds a request until it goes on, and a stop asked again and again
// must not pile them up.
struct NativeInterrupt::Request {
    explicit Request(PGconn* conn) : cancel(PQgetCancel(conn)) {}
    ~Request() {
        if (cancel)
            PQfreeCancel(cancel);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    PGcancel* cancel;
    std::atomic<bool> underWay{false};
};

NativeInterrupt::NativeInterrupt(const NativeHandle& db)
    : postgres_(db.dialect().kind() == SqlDialect::Kind::PostgreSQL), handle_(db.handle()) {
    if (postgres_)
        request_ = std::make_shared<Request>(static_cast<PGconn*>(db.handle()));
}

NativeInterrupt::~NativeInterrupt() = default;

void NativeInterrupt::operator()() const {
    if (!postgres_) {
        SqliteBusyWait::stop(static_cast<sqlite3*>(handle_));
        return;
    }
    if (!request_ || !request_->cancel || request_->underWay.exchange(true))
        return;
    // The request goes through the server's main process, which may answer nothing: it
    // is sent on a thread of its own, so that the stop that asks it never waits.
    runLeftAlone([request = request_] {
        char message[256];
        PQcancel(request->cancel, message, int(sizeof message));
        request->underWay = false;
    });
}

namespace {

// A connection string of the server of conn for a probe, no password: the server answers
// a new connection's first words whether or not it would let it in.
std::string quoted(const char* value) {
    std::string out = "'";
    for (const char* c = value ? value : ""; *c; ++c) {
        if (*c == '\'' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + "'";
}

std::string probeOf(PGconn* conn) {
    return "host=" + quoted(PQhost(conn)) + " port=" + quoted(PQport(conn)) + " dbname=" + quoted(PQdb(conn)) +
           " user=" + quoted(PQuser(conn)) + " connect_timeout=2";
}

// A server that answers a probe's first words, whether or not it would let it in.
bool answers(const std::string& probe) {
    const PGPing ping = PQping(probe.c_str());
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

}  // namespace

namespace {

// Whether the server of conn runs on this machine, where its processes can be seen.
bool serverHere(PGconn* conn) {
    const QString host = QString::fromUtf8(PQhost(conn));
    return host.startsWith(QLatin1Char('/')) || host == QLatin1String("localhost") ||
           host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1");
}

// Whether the server process pid of this machine is stopped (a signal, a debugger): its
// connection then hears nothing, however long its statement may take.
bool processStopped(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QByteArray name = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
    if (close < 0 || close + 2 >= line.size() || !name.startsWith("postgres"))
        return false;
    const char state = line.at(close + 2);
    return state == 'T' || state == 't';
}

StatementWait waitOnPostgres(PGconn* conn, const QString& text) {
    StatementWait wait;
    wait.what = waitWords(text);
    wait.why = waitReason(text, true);
    if (!conn)
        return wait;
    wait.server = QStringLiteral("%1:%2").arg(QString::fromUtf8(PQhost(conn)), QString::fromUtf8(PQport(conn)));
    // The cancel request goes through the server's main process, which may be frozen too:
    // it is taken now and sent on a thread of its own.
    wait.interrupt = [conn]() -> std::function<void()> {
        PGcancel* cancel = PQgetCancel(conn);
        if (!cancel)
            return {};
        return [cancel] {
            char message[256];
            PQcancel(cancel, message, int(sizeof message));
            PQfreeCancel(cancel);
        };
    };
    // The statement's wait in libpq ends at once on its own socket shut; the socket stays
    // open until the connection closes, so no other file takes its number meanwhile.
    wait.cut = [conn] {
        if (PQsocket(conn) >= 0)
            ::shutdown(PQsocket(conn), SHUT_RDWR);
    };
    // The server answers when it answers a new connection and, where its processes can
    // be seen, this connection's own process runs: the others answer for a stopped one.
    const int backend = serverHere(conn) ? PQbackendPID(conn) : 0;
    wait.serverAnswers = [probe = probeOf(conn), backend] {
        if (backend > 0 && processStopped(backend))
            return false;
        return answers(probe);
    };
    return wait;
}

StatementWait waitOnSqlite(sqlite3* sqlite, const QString& text) {
    StatementWait wait;
    wait.what = waitWords(text);
    wait.why = waitReason(text, false);
    if (!sqlite)
        return wait;
    wait.interrupt = [sqlite]() -> std::function<void()> {
        SqliteBusyWait::stop(sqlite);
        return {};
    };
    return wait;
}

}  // namespace

std::function<bool()> serverAnswersAt(const DatabaseTarget& target) {
    // As the login connecting: a probe under any other name is a connect of someone else's.
    std::string probe = "host=" + quoted(target.host.toUtf8().constData()) +
                        " port=" + quoted(QByteArray::number(target.port).constData()) +
                        " dbname=" + quoted(target.database.toUtf8().constData()) + " connect_timeout=2";
    if (!target.user.isEmpty())
        probe += " user=" + quoted(target.user.toUtf8().constData());
    return [probe] { return answers(probe); };
}

StatementWait waitOn(const QSqlDatabase& db, const QString& text) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return StatementWait{waitWords(text), {}, {}, {}, {}, {}};
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return waitOnSqlite(*static_cast<sqlite3* const*>(handle.constData()), text);
    return waitOnPostgres(*static_cast<PGconn* const*>(handle.constData()), text);
}

StatementWait waitOn(const NativeHandle& db, const QString& text) {
    if (db.dialect().kind() == SqlDialect::Kind::PostgreSQL)
        return waitOnPostgres(static_cast<PGconn*>(db.handle()), text);
    return waitOnSqlite(static_cast<sqlite3*>(db.handle()), text);
}
