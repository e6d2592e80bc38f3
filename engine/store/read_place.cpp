/*
 * Runs a batch of database reads, beside the event loop where a connection allows it.
 * ReadPlace::run picks one place for the batch, wraps the reads in works for whileStepping, and
 * gives each read a ReadOn that sends its statements to the right connection. Reads that got no
 * side connection run last, on the calling thread.
 */
#include "engine/store/read_place.h"

#include <stdexcept>

QSqlQuery ReadOn::exec(const SqlStatement& statement) const {
    // Looked at before steps_, which is set in a side connection's work too; the refusal below is
    // only for a work on the working connection.
    if (side_)
        return side_->exec(statement);
    // Qt SQL's rows of the working connection stay on its thread.
    if (steps_)
        throw std::logic_error("Qt SQL rows of the working connection read in a work");
    return execStatement(working_, handle_.dialect(), statement);
}

void ReadOn::read(const SqlStatement& statement, const std::function<void(const NativeRow&)>& row) const {
    if (side_)
        side_->read(statement, row);
    else
        nativeRead(handle_, statement, row);
}

void ReadOn::step() const {
    if (steps_)
        steps_->step();
}

ReadPlace::ReadPlace(QSqlDatabase working, const SqlDialect& dialect, bool transactionToSee, EngineHost& host)
    : working_(std::move(working)), handle_(working_, dialect), host_(host) {
    if (!transactionToSee)
        side_.emplace(working_, dialect, &host_);
}

ReadPlace::Place ReadPlace::placeFor(Rows rows) const {
    if (!side_)
        return rows == Rows::Native ? Place::Handle : Place::Here;
    return side_->available() ? Place::Side : Place::Here;
}

bool ReadPlace::run(int batch, Rows rows, const std::vector<Read>& reads, const std::function<bool()>& turned,
                    const std::vector<SteppedWork>& others) const {
    const Place place = placeFor(rows);
    // One char for each read, not vector<bool>, whose packed bits works running at once could not
    // set independently. Handle starts at 1, as its single work covers every read.
    std::vector<char> readBeside(reads.size(), place == Place::Handle ? 1 : 0);
    std::vector<SteppedWork> works = others;
    if (place == Place::Side) {
        for (size_t r = 0; r < reads.size(); ++r)
            works.push_back([&, r](WorkSteps& steps) {
                const SideConnection side(*side_, steps);
                // The mark stays 0, so the loop at the end runs this read on the working
                // connection.
                if (!side.isOpen())
                    return;
                readBeside[r] = 1;
                if (!steps.stopped())
                    reads[r](ReadOn(&side, working_, handle_, &steps));
            });
    } else if (place == Place::Handle && !reads.empty()) {
        // One handle: its reads one after another in one work.
        works.push_back([&](WorkSteps& steps) {
            for (size_t r = 0; r < reads.size() && !steps.stopped(); ++r)
                reads[r](ReadOn(nullptr, working_, handle_, &steps));
        });
    }
    // With no works, whileStepping is not called, so turned is never asked.
    if (!works.empty() && !whileStepping(host_, batch, works, turned))
        return false;
    // What found no side connection, and everything of a database in memory: here.
    for (size_t r = 0; r < reads.size(); ++r)
        if (!readBeside[r])
            besideTheWindows(
                &host_, [&] { return waitOn(working_, QStringLiteral("reading")); },
                [&] { reads[r](ReadOn(nullptr, working_, handle_, nullptr)); });
    return true;
}
