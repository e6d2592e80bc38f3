#pragma once

#include "platform/db/database_target.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server of one test's own (scripts/pg-server.sh), which the test shuts down
// and starts again under the program; gone with the object. However the test program
// ends (a deadline, a crash, a kill), a watchdog of the server's own then thaws and stops
// it; its folder lies in the test run's folder of servers (VAD_TEST_SERVERS) where one is
// given, which the run sweeps at its end.
class ThrowawayPgServer {
public:
    // Starts it; started() tells whether it runs, why not in failure().
    ThrowawayPgServer();
    ~ThrowawayPgServer();
    ThrowawayPgServer(const ThrowawayPgServer&) = delete;
    ThrowawayPgServer& operator=(const ThrowawayPgServer&) = delete;

    bool started() const { return port_ > 0; }
    QString failure() const { return failure_; }
    // Its maintenance database, through which databases are made.
    DatabaseTarget maintenance() const;
    QString connectionString(const QString& database) const;

    // Shuts it down as an administrator does, its sessions ended; returns at once, the
    // shutdown going on beside the caller until shutDownDone().
    void shutDown();
    bool shutDownDone();
    // Starts it again on its port (after shutDownDone()).
    bool startAgain();

    // Freezes its main process and the sessions given (SIGSTOP), as a machine that stops
    // answering without going away; thaw() (and the destructor) lets them go on.
    void freeze(const QList<qint64>& sessions);
    // Freezes the whole server: its main process and every process of it.
    void freezeAll();
    void thaw();
    // Its main process; 0 when it runs none.
    qint64 mainProcess() const;
    // What it has written into its log so far.
    QString log() const;

private:
    bool run(const QStringList& arguments, QString* output = nullptr);

    QTemporaryDir dir_;
    QString host_, user_;
    int port_ = 0;
    QString failure_;
    std::unique_ptr<QProcess> shutting_;
    QList<qint64> frozen_;
    qint64 watchdog_ = 0;
};
