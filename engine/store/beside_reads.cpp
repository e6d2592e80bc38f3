/*
 * Runs queries through ReadPlace while the caller is given turns to do other work. The Qt row
 * readers all go through readBeside, which adds the error guard and stops when the host reports a
 * cancel; the native reader goes to ReadPlace directly and stops when its caller's turned says so.
 * In both, a stop is noticed between rows, and the result tells whether the read ran to its end.
 */
#include "engine/store/engine_core.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/read_place.h"

#include <vector>

namespace {

// Reads every row into result, as readRows does, until the read is to stop.
std::function<void(QSqlQuery&, const std::function<bool()>&)> resultReader(QueryResult& result, bool spareRow) {
    // The reader keeps a reference to result, which must stay in place until the read has ended.
    // goOn is passed along so that a stop can end the filling early.
    return [&result, spareRow](QSqlQuery& query, const std::function<bool()>& goOn) {
        result = QueryResult::fromQuery(query, spareRow, goOn);
    };
}

}  // namespace

// Statement s goes with reader s, so rows needs at least as many entries as statements.
bool EngineCore::readBeside(const QList<SqlStatement>& statements, const QList<RowsReader>& rows,
                            const std::function<void()>& whileWaiting) const {
    return guarded("DataReader", [&] {
        std::vector<ReadPlace::Read> reads;
        // s is captured by value because the reads run after this loop has moved on; the rest is
        // captured by reference and lives until run returns.
        for (qsizetype s = 0; s < statements.size(); ++s)
            reads.push_back([&, s](const ReadOn& on) {
                QSqlQuery query = on.exec(statements.at(s));
                rows.at(s)(query, [&on] { return !on.stopped(); });
            });
        // Each turn first lets the caller work, if it gave anything to do, and then asks for a
        // cancel, so a cancel requested during that work is seen in the same turn.
        return ReadPlace(connection(), dialect(), inOpenTransaction(), host()).run(0, ReadPlace::Rows::Qt, reads, [&] {
            if (whileWaiting)
                whileWaiting();
            return host().cancelRequested();
        });
    });
}

std::optional<QList<QueryResult>> EngineCore::readRowsBeside(const QList<SqlStatement>& statements, bool spareRow,
                                                             const std::function<void()>& whileWaiting) const {
    // Sized in full before the readers are made: each holds a reference to its own element, and a
    // list that grew afterwards could move them.
    QList<QueryResult> results(statements.size());
    QList<RowsReader> readers;
    for (qsizetype s = 0; s < statements.size(); ++s)
        readers.append(resultReader(results[s], spareRow));
    // After a stop the results may be partly filled, so none of them is returned.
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
    // goOn is asked before next, so no further row is fetched after a stop. A false from row also
    // ends the loop, but by the caller's own choice and not as a cancel.
    return readBeside({statement}, {[&](QSqlQuery& query, const std::function<bool()>& goOn) {
                          while (goOn() && query.next())
                              if (!row(query))
                                  break;
                      }},
                      whileWaiting);
}

// There is no error guard here; ReadTSR supplies its own around the call.
bool EngineCore::eachNativeRowBeside(const SqlStatement& statement, int batch,
                                     const std::function<void(const NativeRow&)>& row,
                                     const std::function<void()>& after, const std::function<bool()>& turned) const {
    const ReadPlace place(connection(), dialect(), inOpenTransaction(), host());
    return place.run(batch, ReadPlace::Rows::Native, {[&](const ReadOn& on) {
                         on.read(statement, [&](const NativeRow& r) {
                             // Rows that still arrive after a stop are passed over, so row is not
                             // called for them.
                             if (on.stopped())
                                 return;
                             row(r);
                             // Counted after row has run, so a turn comes when the row is fully
                             // dealt with.
                             on.step();
                         });
                         // after runs once, behind the last row, and is left out when the read was
                         // stopped, so it can finish work that needs every row.
                         if (!on.stopped() && after)
                             after();
                     }},
                     turned);
}
