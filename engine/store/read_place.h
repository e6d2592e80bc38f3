#pragma once

#include "engine/store/engine_core.h"
#include "engine/store/native_sql.h"
#include "engine/store/side_connection.h"
#include "engine/store/stepped_work.h"

#include <functional>
#include <optional>
#include <vector>

// The connection one read beside the event loop reads on, as ReadPlace chose it.
class ReadOn {
public:
    // Qt SQL's rows (a read run as ReadPlace::Rows::Qt). Errors as execStatement raises them.
    QSqlQuery exec(const SqlStatement& statement) const;
    // The C library's rows (nativeRead).
    void read(const SqlStatement& statement, const std::function<void(const NativeRow&)>& row) const;

    // In a work: one step done, and whether the work is asked to stop. Read here, without
    // a turn, there are no steps and no stop.
    void step() const;
    bool stopped() const { return steps_ && steps_->stopped(); }

private:
    friend class ReadPlace;
    ReadOn(const SideConnection* side, const QSqlDatabase& working, const NativeHandle& handle, WorkSteps* steps)
        : side_(side), working_(working), handle_(handle), steps_(steps) {}

    const SideConnection* side_;  // null: the working connection
    const QSqlDatabase& working_;
    const NativeHandle& handle_;
    WorkSteps* steps_;  // null: here, on the working connection's thread
};

// The one choice between a side connection and the working connection for the engine's
// reads beside the event loop:
//  - on a file or a server, outside a transaction whose writes the reads must see: each
//    read on a side connection of its own (SideConnection), in a work of whileStepping;
//    a read that finds none (refused) goes on the working connection after the works;
//  - inside such a transaction: the working connection, the C library's rows on its
//    handle in one work (the gate refuses other commands meanwhile), Qt SQL's rows here,
//    without a turn, since they stay on the connection's thread;
//  - a database in memory, which no other connection sees: here, without a turn of its
//    own (the windows' thread waits on it as on any statement, besideTheWindows).
class ReadPlace {
public:
    enum class Rows { Qt, Native };
    using Read = std::function<void(const ReadOn&)>;

    // working: the working connection, on this thread. transactionToSee: a transaction is
    // open on it whose writes the reads must see (inOpenTransaction(); false for reads
    // that need none of its writes). host: whose event loop turns while the reads run.
    ReadPlace(QSqlDatabase working, const SqlDialect& dialect, bool transactionToSee, EngineHost& host);

    // Runs the reads, each beside the event loop where one is to be had, while this thread
    // turns it as whileStepping does (batch, turned); others are works that run beside
    // them at once, on no connection of this choice. A read runs in its order on the
    // place chosen, once. False when the works were asked to stop: the reads left over do
    // not run. The first error is raised, as whileStepping raises it.
    bool run(int batch, Rows rows, const std::vector<Read>& reads, const std::function<bool()>& turned,
             const std::vector<SteppedWork>& others = {}) const;

private:
    enum class Place { Side, Handle, Here };
    Place placeFor(Rows rows) const;

    QSqlDatabase working_;
    NativeHandle handle_;
    EngineHost& host_;
    std::optional<SideSource> side_;  // none inside a transaction to see
};
