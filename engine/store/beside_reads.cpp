#include "engine/store/engine_core.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/side_connection.h"
#include "engine/store/stepped_work.h"

#include <vector>

namespace {

// Reads every row into result, as readRows does, until the read is to stop.
std::function<void(QSqlQuery&, const std::function<bool()>&)> resultReader(QueryResult& result, bool spareRow) {
    return [&result, spareRow](QSqlQuery& query, const std::function<bool()>& goOn) {
        result = QueryResult::fromQuery(query, spareRow, goOn);
    };
}

}  // namespace

bool EngineCore::readBeside(const QList<SqlStatement>& statements, const QList<RowsReader>& rows,
                            const std::function<void()>& whileWaiting) const {
    return guarded("DataReader", [&] {
        QSqlDatabase db = connection();
        const SideSource source(db, dialect());
        const auto readHere = [&](qsizetype s) {
            QSqlQuery query = execStatement(db, dialect(), statements.at(s));
            rows.at(s)(query, [] { return true; });
        };
        if (inOpenTransaction() || !source.available()) {
            for (qsizetype s = 0; s < statements.size(); ++s)
                readHere(s);
            return true;
        }
        std::vector<char> opened(size_t(statements.size()), 0);
        std::vector<SteppedWork> works;
        for (qsizetype s = 0; s < statements.size(); ++s)
            works.push_back([&, s](WorkSteps& steps) {
                const SideConnection side(source, steps);
                if (!side.isOpen())
                    return;
                opened[size_t(s)] = 1;
                if (steps.stopped())
                    return;
                QSqlQuery query = side.exec(statements.at(s));
                rows.at(s)(query, [&steps] { return !steps.stopped(); });
            });
        const bool whole = whileStepping(host(), 0, works, [&] {
            if (whileWaiting)
                whileWaiting();
            return host().cancelRequested();
        });
        if (!whole)
            return false;
        // No side connection to be had: those read here.
        for (qsizetype s = 0; s < statements.size(); ++s)
            if (!opened[size_t(s)])
                readHere(s);
        return true;
    });
}

std::optional<QList<QueryResult>> EngineCore::readRowsBeside(const QList<SqlStatement>& statements, bool spareRow,
                                                             const std::function<void()>& whileWaiting) const {
    QList<QueryResult> results(statements.size());
    QList<RowsReader> readers;
    for (qsizetype s = 0; s < statements.size(); ++s)
        readers.append(resultReader(results[s], spareRow));
    if (!readBeside(statements, readers, whileWaiting))
        return std::nullopt;
    return results;
}

std::optional<QueryResult> EngineCore::readRowsBeside(const SqlStatement& statement, bool spareRow,
                                                      const std::function<void()>& whileWaiting) const {
    std::optional<QList<QueryResult>> results = readRowsBeside(QList<SqlStatement>{statement}, spareRow, whileWaiting);
    if (!results)
        return std::nullopt;
    return std::move(results->first());
}

bool EngineCore::eachRowBeside(const SqlStatement& statement, const std::function<bool(const QSqlQuery&)>& row,
                               const std::function<void()>& whileWaiting) const {
    return readBeside({statement}, {[&](QSqlQuery& query, const std::function<bool()>& goOn) {
                          while (goOn() && query.next())
                              if (!row(query))
                                  break;
                      }},
                      whileWaiting);
}

bool EngineCore::eachNativeRowBeside(const SqlStatement& statement, int batch,
                                     const std::function<void(const NativeRow&)>& row,
                                     const std::function<void()>& after, const std::function<bool()>& turned) const {
    QSqlDatabase db = connection();
    const NativeHandle handle(db, dialect());
    const auto readOn = [&](const auto& read, WorkSteps& steps) {
        read([&](const NativeRow& r) {
            if (steps.stopped())
                return;
            row(r);
            steps.step();
        });
        if (!steps.stopped() && after)
            after();
    };
    if (inOpenTransaction())
        return whileStepping(
            host(), batch,
            [&](WorkSteps& steps) { readOn([&](const auto& each) { nativeRead(handle, statement, each); }, steps); },
            turned);
    const SideSource source(db, dialect());
    bool opened = false;
    if (source.available()) {
        const bool whole = whileStepping(
            host(), batch,
            [&](WorkSteps& steps) {
                const SideConnection side(source, steps);
                if ((opened = side.isOpen()))
                    readOn([&](const auto& each) { side.read(statement, each); }, steps);
            },
            turned);
        if (opened || !whole)
            return whole;
    }
    // A command started in a turn would run on this connection mid-read: none is taken.
    nativeRead(handle, statement, row);
    if (after)
        after();
    return true;
}