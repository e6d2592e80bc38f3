#pragma once

#include "engine/store/engine_context.h"

#include <QStringList>
#include <functional>

// What a run of vad-save-child (tests/support/save_child) printed, and how it ended.
struct SaveChildRun {
    QStringList lines;
    bool killed = false;
    bool finished = false;  // ran to its end and exited with 0
    QString failure;        // why the run could not be made or watched, empty when it could
    qint64 elapsedMs = 0;   // from READY to the end

    // The text after "<key> " of the first line that starts so, empty when none does.
    QString value(const QString& key) const;
    QStringList messages() const;  // the MESSAGE lines' texts
};

// A save under test: the child's command, the tables whose row changes are the points
// where it may be killed, how to put the old rows back, and the rows to compare.
struct SaveUnderKill {
    QStringList command;
    QStringList watchedTables;
    std::function<void()> restore;
    std::function<QStringList()> rows;
    QStringList options = {};  // the child's options, e.g. "--setting", "key=value"
};

// Kills saves in a child process to show that they are all or nothing. The child is
// killed (SIGKILL) at chosen row changes of the watched tables, where it stands still
// until it is killed, and after random delays; then the tables must hold the rows of
// before or those of a complete save, never a mix. Works on both database kinds:
// SQLite through triggers and a function of the child's own connection, PostgreSQL
// through triggers on the server that stop at an advisory lock the test holds.
class KillHarness {
public:
    explicit KillHarness(const EngineContext& ctx);

    // Runs the child to its end, or kills it at row change killAt (from 1) or delayMs
    // after it is ready; -1 for neither. onReady runs when the child is ready; with the
    // option "--wait" the child then goes on.
    SaveChildRun run(const QStringList& command, const QStringList& watchedTables = {}, long long killAt = -1,
                     int delayMs = -1, const QStringList& options = {}, const std::function<void()>& onReady = {});

    // Runs the save once to its end, then kills it at row changes spread over the whole
    // save (the old rows must stay) and at randomKills random moments (old or new rows).
    // Each mix is a test failure naming where the save was killed.
    void expectAllOrNothing(const SaveUnderKill& save, int randomKills = 4);

private:
    bool isPg() const;
    void exec(const QString& sql);
    long long scalar(const QString& sql);
    void prepareServer(const QStringList& tables, long long killAt);
    void armServer(long long killAt);
    long long serverPoints();
    bool serverStopped();
    void waitForBackendGone(const QString& backend);

    const EngineContext& ctx_;
};

// Where vad-save-child lies: beside the test program.
QString SaveChildPath();
