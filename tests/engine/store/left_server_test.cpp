// A test program that ends abruptly (its deadline's end, a kill) while it holds a server of
// its own frozen leaves no process of that server behind: the server's watchdog thaws and
// stops it. The program is this test run again as a child, which freezes its server and
// ends so.

#include "tests/support/throwaway_pg_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const char* const kChildEnds = "VAD_LEFT_SERVER_CHILD";

// Whether the process runs (or lies stopped): one that ended and is not yet reaped does not.
bool runs(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// The child's part: a server of its own frozen whole, then the end it was told.
[[noreturn]] void freezeAndEnd(const QByteArray& how) {
    auto* server = new ThrowawayPgServer;  // never freed: the program ends under it
    if (!server->started())
        std::_Exit(4);
    server->freezeAll();
    std::printf("SERVER %lld\n", server->mainProcess());
    std::fflush(stdout);
    if (how == "kill")
        ::raise(SIGKILL);
    std::_Exit(3);  // as a test's deadline ends its program
}

}  // namespace

TEST(LeftServer, AServerFrozenByAProgramThatEndsAbruptlyIsThawedAndStopped) {
    if (qEnvironmentVariableIsSet(kChildEnds))
        freezeAndEnd(qgetenv(kChildEnds));
    for (const char* how : {"deadline", "kill"}) {
        SCOPED_TRACE(how);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildEnds), QString::fromLatin1(how));
        child.setProcessEnvironment(environment);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=LeftServer.AServerFrozenByAProgramThatEndsAbruptlyIsThawedAndStopped")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        const qint64 server = said.section(QStringLiteral("SERVER "), 1).section(QLatin1Char('\n'), 0, 0).toLongLong();
        ASSERT_GT(server, 0) << "the child started no server: " << said.toStdString()
                             << child.readAllStandardError().toStdString();
        // Its watchdog notices the program's end within a second or two, then stops it.
        const QDeadlineTimer bound(60000);
        while (runs(server) && !bound.hasExpired())
            QThread::msleep(50);
        // One left is the test run's to sweep (scripts/test.sh).
        EXPECT_FALSE(runs(server)) << "the frozen server " << server << " runs on after its program ended";
    }
}
