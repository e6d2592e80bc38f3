/*
 * Runs reading statements on side threads, each over a clone of the caller's connection, while the
 * calling thread keeps yielding to its host; where no clone can serve, the statement runs on the
 * caller's own connection. The EngineCore methods wrap a QueryResult or a row callback in a reader
 * and hand it to readAllBeside, directly or through readBeside. That starts one SideWork per
 * statement, polls their futures and passes a cancel or a failure on to the other works. The
 * threads share a work's stop flag and its interrupt pointer under a mutex; a work's error is read
 * only once its future is ready.
 */
#include "engine/store/side_read.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/paced_yield.h"
#include "engine/store/query_result.h"

#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// SET statements that give another session db's own session settings (the date style).
QList<SqlStatement> sessionSettings(QSqlDatabase db, const SqlDialect& dialect) {
    QList<SqlStatement> out;
    if (dialect.kind() != SqlDialect::Kind::PostgreSQL)
        return out;
    QSqlQuery rs = execStatement(db, dialect, "SELECT name, setting FROM pg_settings WHERE source = 'session'");
    // The third argument false makes a setting last for the session; with true it would end with
    // the statement's own transaction.
    while (rs.next())
        out << SqlStatement(QStringLiteral("SELECT set_config(?, ?, false)"), {rs.value(0), rs.value(1)});
    // Applies to the transactions that begin after it, so the read itself, started later, is held
    // to reading. SQLite gets the same from its open option in run().
    out << SqlStatement("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    return out;
}

// Only the name is looked at. Each of these forms can open a database private to its connection,
// in which a clone would find none of db's tables.
bool inMemory(const QSqlDatabase& db) {
    const QString name = db.databaseName();
    return name.isEmpty() || name == QLatin1String(":memory:") || name.contains(QLatin1String("mode=memory"));
}

// The work of the side thread, and what the waiting thread may do to it.
class SideWork {
public:
    // Must run on db's thread, because sessionSettings queries db. Only db's name is kept for the
    // side thread, as a Qt connection belongs to the thread that made it. The statement and the
    // reader are held by reference, so they must outlive the work.
    SideWork(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement, const SideRows& rows)
        : source_(db.connectionName()), dialect_(dialect), statement_(statement), rows_(rows),
          settings_(sessionSettings(db, dialect)) {}

    // On the side thread: false when no connection could be opened (nothing was read).
    bool run() {
        // Several works run at once, and Qt replaces a connection when another is added under its
        // name, so each run takes a number of its own.
        static std::atomic<int> counter{0};
        const QString name = QStringLiteral("vad-side-read-%1").arg(++counter);
        bool opened = false;
        {
            // The block ends the life of this handle before removeDatabase, which Qt wants called
            // only when no handle or query of the connection is left.
            QSqlDatabase side = QSqlDatabase::cloneDatabase(source_, name);
            if (dialect_.kind() == SqlDialect::Kind::SQLite)
                side.setConnectOptions(side.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
            opened = side.open() && takeSettings(side);
            if (opened) {
                try {
                    read(side);
                } catch (...) {
                    // Kept for the waiting thread. The result stays true after a failed read, so
                    // that the statement is not run a second time on db.
                    error_ = std::current_exception();
                }
            }
            side.close();
        }
        QSqlDatabase::removeDatabase(name);
        return opened;
    }

    // On the waiting thread: stops the read, also a statement that starts after the call.
    void stop() {
        // The flag goes up before the pointer is looked at. Either the interrupt is already
        // registered and is called here, or read() registers it later and then finds the flag set.
        stop_ = true;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (interrupt_)
            (*interrupt_)();
    }

    bool stopped() const { return stop_; }
    std::exception_ptr error() const { return error_; }

private:
    // False when the side session refuses one of db's settings: it then serves no read.
    bool takeSettings(QSqlDatabase side) const {
        try {
            for (const SqlStatement& s : settings_)
                execStatement(side, dialect_, s);
            return true;
        } catch (const AppError&) {
            // The statement then runs on db, whose settings are the wanted ones, instead of
            // returning, say, dates in another style.
            return false;
        }
    }

    void read(QSqlDatabase side) {
        NativeInterrupt interrupt(side, dialect_);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Registered before stop_ is tested; the other order would leave a gap in which a stop
            // finds no interrupt and the statement still starts.
            interrupt_ = &interrupt;
        }
        try {
            if (!stop_) {
                QSqlQuery query = execStatement(side, dialect_, statement_);
                rows_(query, [this] { return !stop_; });
            }
        } catch (...) {
            // The pointer is cleared under the mutex before unwinding destroys the interrupt.
            // stop() calls through it under the same mutex, so it cannot be using it at that
            // moment.
            const std::lock_guard<std::mutex> lock(mutex_);
            interrupt_ = nullptr;
            throw;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        interrupt_ = nullptr;
    }

    const QString source_;
    const SqlDialect& dialect_;
    const SqlStatement& statement_;
    const SideRows& rows_;
    const QList<SqlStatement> settings_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    const NativeInterrupt* interrupt_ = nullptr;
    std::exception_ptr error_;
};

// The read on db itself. Inside a transaction the host is served at pace (other commands
// are refused meanwhile); outside one a command started in a turn would run on db mid-read,
// so there the read goes through without a turn.
bool readHere(EngineHost& host, QSqlDatabase db, const SqlDialect& dialect, bool transactionOpen,
              const SqlStatement& statement, const SideRows& rows) {
    QSqlQuery query = execStatement(db, dialect, statement);
    if (!transactionOpen) {
        // Without a turn the host is not asked for a cancel either, so this path always reads to
        // the reader's own end.
        rows(query, [] { return true; });
        return true;
    }
    PacedYield pace(host);
    bool stopped = false;
    rows(query, [&] {
        pace();
        // Once set it stays set: the host is not asked again, and a later answer of no cannot
        // revive the read.
        stopped = stopped || host.cancelRequested();
        return !stopped;
    });
    return !stopped;
}

// Reads every row into result, as readRows does, until the read is to stop.
SideRows resultReader(QueryResult& result, bool spareRow) {
    // Throwing is how the callback leaves fromQuery early. The assignment then never happens and
    // result keeps its former value; other exceptions pass through. The result is captured by
    // reference and must outlive the read.
    return [&result, spareRow](QSqlQuery& query, const std::function<bool()>& goOn) {
        struct Stopped {};
        try {
            result = QueryResult::fromQuery(query, spareRow, [&] {
                if (!goOn())
                    throw Stopped{};
            });
        } catch (const Stopped&) {
        }
    };
}

}  // namespace

bool readBeside(EngineHost& host, QSqlDatabase db, const SqlDialect& dialect, bool transactionOpen,
                const SqlStatement& statement, const SideRows& rows, const std::function<void()>& whileWaiting,
                const std::function<void()>& beforeReadingHere) {
    // The list built here lives until the call returns, as long as the references that the works
    // keep into it.
    return readAllBeside(host, db, dialect, transactionOpen, {{statement, rows}}, whileWaiting, beforeReadingHere);
}

bool readAllBeside(EngineHost& host, QSqlDatabase db, const SqlDialect& dialect, bool transactionOpen,
                   const QList<SideRead>& reads, const std::function<void()>& whileWaiting,
                   const std::function<void()>& beforeReadingHere) {
    if (transactionOpen || inMemory(db)) {
        // Called once for the whole list, not per statement. whileWaiting is not called on this
        // path.
        if (beforeReadingHere)
            beforeReadingHere();
        for (const SideRead& read : reads)
            if (!readHere(host, db, dialect, transactionOpen, read.statement, read.rows))
                return false;
        return true;
    }
    // Declared before tasks so that it is destroyed after them: a future from std::async waits for
    // its thread when destroyed, so even an exception leaving this function finds no thread still
    // using a work.
    std::vector<std::unique_ptr<SideWork>> works;
    std::vector<std::future<bool>> tasks;
    for (const SideRead& read : reads) {
        works.push_back(std::make_unique<SideWork>(db, dialect, read.statement, read.rows));
        tasks.push_back(std::async(std::launch::async, [work = works.back().get()] { return work->run(); }));
    }
    const auto stopAll = [&] {
        for (const auto& work : works)
            work->stop();
    };
    std::vector<bool> opened(tasks.size(), true);
    // get() may be called only once on a future, and waiting on it afterwards is undefined, so a
    // finished read is marked and passed over.
    std::vector<bool> done(tasks.size(), false);
    bool cancelled = false;
    std::exception_ptr failure;
    // With reads of about 5, 40 and 12 ms, the first turn ends near 5 ms and leaves two; the next
    // waits on the second read until about 15 ms and then collects the third as well, leaving one.
    for (size_t left = tasks.size(); left > 0;) {
        // A while on the first read still running, then every read that has ended.
        for (size_t t = 0; t < tasks.size(); ++t)
            if (!done[t]) {
                tasks[t].wait_for(std::chrono::milliseconds(10));
                break;
            }
        for (size_t t = 0; t < tasks.size(); ++t) {
            if (done[t] || tasks[t].wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                continue;
            done[t] = true;
            --left;
            opened[t] = tasks[t].get();
            // An interrupted statement's error is the stop's, not a failure of its own.
            if (!failure && !works[t]->stopped() && works[t]->error()) {
                failure = works[t]->error();
                // This marks all works as stopped, so errors caused by the interrupts do not
                // replace the first one. The loop still goes on until each thread has ended.
                stopAll();
            }
        }
        if (left == 0)
            break;
        if (whileWaiting)
            whileWaiting();
        host.yield();
        // Asked again at every turn, in case a statement had not begun at the first.
        if (host.cancelRequested()) {
            cancelled = true;
            stopAll();
        }
    }
    // A cancel outranks a failure: the caller gets false and no error is raised.
    if (cancelled)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    // No second connection: those reads run here.
    if (beforeReadingHere && std::find(opened.begin(), opened.end(), false) != opened.end())
        beforeReadingHere();
    // Only reads that got no connection are run here; the others have already handed their rows to
    // their readers.
    for (size_t t = 0; t < tasks.size(); ++t)
        if (!opened[t] &&
            !readHere(host, db, dialect, false, reads.at(qsizetype(t)).statement, reads.at(qsizetype(t)).rows))
            return false;
    return true;
}

std::optional<QueryResult> EngineCore::readRowsBeside(const SqlStatement& statement, bool spareRow,
                                                      const std::function<void()>& whileWaiting) const {
    return rowsBeside(statement, spareRow, inOpenTransaction(), whileWaiting, {});
}

// Passes false for the transaction even when one is open. A side connection does not see that
// transaction's uncommitted rows, so the statement must not depend on them.
std::optional<QueryResult> EngineCore::readRowsBesideOwnWork(const SqlStatement& statement, bool spareRow,
                                                             const std::function<void()>& whileWaiting,
                                                             const std::function<void()>& beforeReadingHere) const {
    return rowsBeside(statement, spareRow, false, whileWaiting, beforeReadingHere);
}

std::optional<QueryResult> EngineCore::rowsBeside(const SqlStatement& statement, bool spareRow, bool transactionOpen,
                                                  const std::function<void()>& whileWaiting,
                                                  const std::function<void()>& beforeReadingHere) const {
    QueryResult result;
    const bool read = guarded("DataReader", [&] {
        return readBeside(host(), connection(), dialect(), transactionOpen, statement, resultReader(result, spareRow),
                          whileWaiting, beforeReadingHere);
    });
    // No value means the read was stopped; a query without rows still gives a QueryResult.
    if (!read)
        return std::nullopt;
    return result;
}

std::optional<QList<QueryResult>> EngineCore::readAllRowsBeside(const QList<SqlStatement>& statements,
                                                                const std::function<void()>& whileWaiting) const {
    // Sized before the readers are made, because each holds a reference to its element, and
    // growing the list could move them. Each side thread fills only its own element.
    QList<QueryResult> results(statements.size());
    QList<SideRead> reads;
    for (qsizetype s = 0; s < statements.size(); ++s)
        reads.append({statements.at(s), resultReader(results[s], false)});
    const bool read = guarded("DataReader", [&] {
        return readAllBeside(host(), connection(), dialect(), inOpenTransaction(), reads, whileWaiting);
    });
    if (!read)
        return std::nullopt;
    return results;
}

// The row callback runs on the side thread when a side connection serves. Its answer false ends
// the reading early, but the method still returns true; false is kept for a cancel.
bool EngineCore::eachRowBeside(const SqlStatement& statement, const std::function<bool(const QSqlQuery&)>& row,
                               const std::function<void()>& whileWaiting) const {
    return guarded("DataReader", [&] {
        return readBeside(
            host(), connection(), dialect(), inOpenTransaction(), statement,
            [&](QSqlQuery& query, const std::function<bool()>& goOn) {
                while (goOn() && query.next())
                    if (!row(query))
                        break;
            },
            whileWaiting);
    });
}
