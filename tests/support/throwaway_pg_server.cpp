/*
 * Runs a PostgreSQL server for one test by handing the steps of its life (start, watch, shut,
 * restart, stop) to a bash script, with the server's folder as the argument that ties the calls
 * together. The constructor reads host, port and user from the script's output and leaves a
 * detached watchdog that is given this program's process id; the destructor ends the watchdog
 * before it stops the server. Freezing goes past the script, by signals to process ids from the
 * server's pid file and /proc, and frozen_ remembers them for thaw(). A shutdown runs beside the
 * caller in shutting_, which startAgain() and the destructor wait for before they call the script
 * again.
 */
#include "tests/support/throwaway_pg_server.h"

#include "platform/db/connection_string.h"
#include "tests/support/db_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <csignal>

namespace {

QString script() { return sourceDir() + QStringLiteral("scripts/pg-server.sh"); }

// QTemporaryDir puts characters of its own in place of the X's, so servers that run side by side
// get folders of their own.
QString folderTemplate() {
    const QString run = qEnvironmentVariable("VAD_TEST_SERVERS");
    return (run.isEmpty() ? QDir::tempPath() : run) + QStringLiteral("/vad-pg-XXXXXX");
}

}  // namespace

ThrowawayPgServer::ThrowawayPgServer() : dir_(folderTemplate()) {
    QString address;
    // Leaving early keeps port_ at 0, which is what started() goes by.
    if (!dir_.isValid() || !run({QStringLiteral("start"), dir_.path()}, &address))
        return;
    // The script prints host:port:user: "localhost:5433:tester" gives port 5433 from parts[1] and
    // the user from parts[2].
    const QStringList parts = address.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3) {
        failure_ = QStringLiteral("the server script printed \"%1\"").arg(address);
        return;
    }
    host_ = parts[0];
    user_ = parts[2];
    port_ = parts[1].toInt();
    // Detached, so that a kill of this program's tree leaves it to do its work, and apart
    // from this program's output, which CTest reads to its end.
    QProcess watchdog;
    watchdog.setProgram(QStringLiteral("bash"));
    watchdog.setArguments(
        {script(), QStringLiteral("watch"), dir_.path(), QString::number(QCoreApplication::applicationPid())});
    watchdog.setStandardInputFile(QProcess::nullDevice());
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    watchdog.startDetached(&watchdog_);
}

ThrowawayPgServer::~ThrowawayPgServer() {
    // Ended first, so that the watchdog does not act on the server while it is being stopped here.
    if (watchdog_ > 0)
        ::kill(pid_t(watchdog_), SIGTERM);
    // A process under SIGSTOP handles no request to end until SIGCONT, so the waits and the stop
    // below need a thawed server.
    thaw();
    if (shutting_)
        shutting_->waitForFinished(60000);
    // shutDown() leaves port_ as it is, so the script's stop also runs for a server that was shut
    // down before.
    if (started())
        run({QStringLiteral("stop"), dir_.path()});
}

DatabaseTarget ThrowawayPgServer::maintenance() const {
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::Server;
    target.host = host_;
    target.port = port_;
    target.user = user_;
    target.database = QStringLiteral("postgres");
    return target;
}

QString ThrowawayPgServer::connectionString(const QString& database) const {
    DatabaseTarget target = maintenance();
    target.database = database;
    return target.connectionString();
}

QString ThrowawayPgServer::log() const {
    QFile file(dir_.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void ThrowawayPgServer::shutDown() {
    shutting_ = std::make_unique<QProcess>();
    shutting_->start(QStringLiteral("bash"), {script(), QStringLiteral("shut"), dir_.path()});
}

bool ThrowawayPgServer::shutDownDone() {
    // waitForFinished(0) lets QProcess notice the script's end without blocking, so a caller can
    // poll with no event loop running.
    return !shutting_ || shutting_->state() == QProcess::NotRunning || shutting_->waitForFinished(0);
}

bool ThrowawayPgServer::startAgain() {
    if (shutting_)
        shutting_->waitForFinished(60000);
    shutting_.reset();
    return run({QStringLiteral("restart"), dir_.path()});
}

// Output is filled on failure too. A script still running after two minutes counts as failed, and
// QProcess kills it when the local object goes. failure_ keeps the latest failure; a later success
// does not clear it.
bool ThrowawayPgServer::run(const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(QStringLiteral("bash"), QStringList{script()} + arguments);
    const bool ended = process.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    failure_ = QStringLiteral("pg-server.sh %1: %2")
                   .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAllStandardError()));
    return false;
}

qint64 ThrowawayPgServer::mainProcess() const {
    QFile pidFile(dir_.path() + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    // The first line of postmaster.pid is the main process's id; text that is no number gives 0.
    return QString::fromLatin1(pidFile.readLine()).trimmed().toLongLong();
}

void ThrowawayPgServer::freeze(const QList<qint64>& sessions) {
    const qint64 postmaster = mainProcess();
    if (postmaster <= 0)
        return;
    // The main process goes first. Ids of 0 or less are passed over because kill() takes them for
    // process groups, 0 being this program's own.
    for (const qint64 pid : QList<qint64>{postmaster} + sessions)
        if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
            frozen_.append(pid);
}

void ThrowawayPgServer::freezeAll() {
    const qint64 postmaster = mainProcess();
    // The main process first: it starts no process of the server once its children are
    // looked for.
    if (postmaster <= 0 || ::kill(pid_t(postmaster), SIGSTOP) != 0)
        return;
    frozen_.append(postmaster);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // Skips the entries of /proc that are no processes, and processes that ended since the
        // listing.
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The program's name stands in brackets and may hold spaces or brackets itself, so the
        // split begins after the last one: "42 (postgres) S 17 ..." gives after[0] "S" and
        // after[1] "17", the parent's id.
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1].toLongLong() == postmaster && ::kill(pid_t(pid), SIGSTOP) == 0)
            frozen_.append(pid);
    }
}

void ThrowawayPgServer::thaw() {
    for (const qint64 pid : frozen_)
        ::kill(pid_t(pid), SIGCONT);
    // Emptied so that a second thaw() does not signal ids that other processes may have by then.
    frozen_.clear();
}
