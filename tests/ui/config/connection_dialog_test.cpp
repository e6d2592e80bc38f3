#include "platform/db/connection_string.h"
#include "tests/support/deadline.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/pg_test_server.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"
#include "tests/ui/config/config_fixture.h"
#include "ui/config/connection_dialog.h"
#include "ui/shared/progress_window.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>

namespace {

class ConnectionDialogTest : public ConfigTest {
protected:
    QLineEdit* box(ConnectionDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromUtf8(name)); }
    void fillServer(ConnectionDialog& d, const QString& host, int port, const QString& db, const QString& user,
                    const QString& pw) {
        clickButton(&d, QStringLiteral("optServer"));
        box(d, "txtHost")->setText(host);
        d.findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(port);
        box(d, "txtDatabase")->setText(db);
        box(d, "txtUser")->setText(user);
        box(d, "txtPassword")->setText(pw);
    }
    void test(ConnectionDialog& d) { clickButton(&d, QStringLiteral("cmdTest")); }
    static void press(ConnectionDialog& d, QDialogButtonBox::StandardButton which) {
        clickWithMouse(d.findChild<QDialogButtonBox*>()->button(which));
    }

    ScreenHost host;
};

TEST_F(ConnectionDialogTest, StartsFromTheGivenServerString) {
    ConnectionDialog d(QStringLiteral("Provider=PostgreSQL;User ID=stat;Persist Security Info=False;"
                                      "Initial Catalog=cpi;Data Source=db1:5433;"),
                       &passwords, host);
    EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("optServer"))->isChecked());
    EXPECT_EQ(box(d, "txtHost")->text(), QStringLiteral("db1"));
    EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("spnPort"))->value(), 5433);
    EXPECT_EQ(box(d, "txtDatabase")->text(), QStringLiteral("cpi"));
    EXPECT_EQ(box(d, "txtUser")->text(), QStringLiteral("stat"));
}

TEST_F(ConnectionDialogTest, OkGivesTheServerFormAndKeepsThePasswordOutOfIt) {
    ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
    fillServer(d, QStringLiteral("db1"), 5433, QStringLiteral("cpi"), QStringLiteral("stat"), QStringLiteral("pw1"));
    press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.connectionString(), QStringLiteral("Provider=PostgreSQL;User ID=stat;Persist Security Info=False;"
                                                   "Initial Catalog=cpi;Data Source=db1:5433;"));
    EXPECT_FALSE(d.connectionString().contains(QStringLiteral("pw1")));
    EXPECT_EQ(passwords.remembered, QStringList{QStringLiteral("stat@db1:5433/cpi=pw1")});
}

// OK on a server login: a typed password is kept and nothing is asked; with the box
// empty the password source is asked for the login, and nothing is kept.
TEST_F(ConnectionDialogTest, OkSettlesTheLoginsPasswordBeforeClosing) {
    const struct {
        const char* typed;
        int asked;
        QStringList remembered;
    } cases[] = {{"pw1", 0, {QStringLiteral("stat@db1:5433/cpi=pw1")}}, {"", 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        passwords.asked = 0;
        passwords.remembered.clear();
        ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
        fillServer(d, QStringLiteral("db1"), 5433, QStringLiteral("cpi"), QStringLiteral("stat"),
                   QString::fromUtf8(c.typed));
        press(d, QDialogButtonBox::Ok);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(passwords.asked, c.asked);
        EXPECT_EQ(passwords.remembered, c.remembered);
    }
}

// The password's box says where a typed password goes: into the keyring, or, where no
// keyring service answers, nowhere, so that it is asked at each start.
TEST_F(ConnectionDialogTest, ThePasswordBoxSaysWhetherTheKeyringKeepsIt) {
    for (const bool keyring : {true, false}) {
        passwords.keeping = keyring;
        ConnectionDialog d(QStringLiteral("Provider=PostgreSQL;User ID=stat;Initial Catalog=cpi;Data Source=db1:5433;"),
                           &passwords, host);
        EXPECT_EQ(box(d, "txtPassword")->placeholderText(),
                  keyring ? QStringLiteral("(kept in the keyring)") : QStringLiteral("(asked at each start)"));
    }
}

// The file kind shows the file's box; "Browse..." asks for a database file and puts the
// chosen one in it, a cancelled choice leaves it.
TEST_F(ConnectionDialogTest, BrowseChoosesTheFileOfTheFileKind) {
    ConnectionDialog d(QStringLiteral("Provider=PostgreSQL;User ID=stat;Initial Catalog=cpi;Data Source=db1:5433;"),
                       &passwords, host);
    d.show();
    EXPECT_FALSE(box(d, "txtFile")->isVisible());
    clickButton(&d, QStringLiteral("optFile"));
    ASSERT_TRUE(box(d, "txtFile")->isVisible());
    box(d, "txtFile")->setText(QStringLiteral("/d/a.db3"));

    program.fileAnswers = {{QStringLiteral("/e/b.db3")}};
    clickButton(&d, QStringLiteral("cmdBrowse"));
    ASSERT_EQ(program.fileDialogs.size(), 1);
    EXPECT_EQ(program.fileDialogs[0].start, QStringLiteral("/d/a.db3"));
    EXPECT_EQ(program.fileDialogs[0].filters, QStringList{QStringLiteral("SQLite format (*.db3)")});
    EXPECT_EQ(box(d, "txtFile")->text(), QStringLiteral("/e/b.db3"));
    clickButton(&d, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(box(d, "txtFile")->text(), QStringLiteral("/e/b.db3"));

    press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(d.connectionString(), FileConnectionString(QStringLiteral("/e/b.db3")));
}

TEST_F(ConnectionDialogTest, CancelGivesBackTheStartingString) {
    const QString start = FileConnectionString(QStringLiteral("/d/a.db3"));
    ConnectionDialog d(start, &passwords, host);
    box(d, "txtFile")->setText(QStringLiteral("/d/b.db3"));
    press(d, QDialogButtonBox::Cancel);
    EXPECT_EQ(d.connectionString(), start);
}

TEST_F(ConnectionDialogTest, SemicolonInAnyValueIsRefused) {
    for (const char* field : {"txtHost", "txtDatabase", "txtUser", "txtPassword", "txtFile"}) {
        SCOPED_TRACE(field);
        const QString start = QStringLiteral("Provider=SQLite;");
        ConnectionDialog d(start, &passwords, host);
        if (QString::fromUtf8(field) != QLatin1String("txtFile"))
            fillServer(d, QStringLiteral("h"), 5432, QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p"));
        box(d, field)->setText(QStringLiteral("a;b"));
        program.clear();
        press(d, QDialogButtonBox::Ok);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.connectionString(), start);
        EXPECT_TRUE(program.saw(QStringLiteral("may not contain \";\"")));
        EXPECT_TRUE(passwords.remembered.isEmpty());
    }
}

TEST_F(ConnectionDialogTest, TestOfAMissingFileFailsAndCreatesNothing) {
    const QString file = folder + QStringLiteral("missing.db3");
    ConnectionDialog d(FileConnectionString(file), &passwords, host);
    test(d);
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("Test Connection Failed")));
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("does not exist")));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ConnectionDialogTest, TestOfAnExistingFileSucceeds) {
    ConnectionDialog d(FileConnectionString(exampleCopy()), &passwords, host);
    test(d);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Test Connection Succeeded")});
}

TEST_F(ConnectionDialogTest, TestWithAWrongPasswordNamesTheRefusal) {
    PgTestServer* server = PgTestServer::instance();
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    EnsurePasswordLogin();
    ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
    fillServer(d, server->host(), server->port(), QStringLiteral("postgres"), QStringLiteral("vad_pwcheck"),
               QStringLiteral("wrong"));
    test(d);
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("Test Connection Failed")));
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("password authentication failed")))
        << program.texts()[0].toStdString();

    program.clear();
    box(d, "txtPassword")->setText(QStringLiteral("right"));
    test(d);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Test Connection Succeeded")});
}

// The test against a server that answers nothing waits beside the windows under the
// progress window, which names the connect; its close ends the test at once, told as
// the stop, not as a failure; once the server answers, the test succeeds.
TEST_F(ConnectionDialogTest, TestAgainstAFrozenServerWaitsBesideTheWindowsAndItsCloseEndsIt) {
    ThrowawayPgServer server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const Deadline deadline(60, "a connection test against a frozen server", [&server] { server.thaw(); });
    const DatabaseTarget target = server.maintenance();
    ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
    fillServer(d, target.host, target.port, target.database, target.user, QStringLiteral("any"));
    server.freezeAll();
    QElapsedTimer clock;
    clock.start();
    qint64 shownAt = -1, closedAt = -1;
    ThreadClock sinceClose;
    QString shown;
    const EventLoopTurns turns([&] {
        const ProgressWindow* progress = ShowingProgressWindow();
        if (shownAt < 0 && progress) {
            shownAt = clock.elapsed();
            shown = progress->text();
        }
        if (shownAt >= 0 && closedAt < 0 && clock.elapsed() - shownAt >= 300 && CloseShowingProgressWindow()) {
            closedAt = clock.elapsed();
            sinceClose.start();
        }
    });
    test(d);
    server.thaw();
    ASSERT_GE(closedAt, 0) << "no progress window showed the wait";
    // On the windows' thread's own clock: what the bound holds whatever else the machine runs.
    const qint64 afterClose = sinceClose.elapsed();
    EXPECT_TRUE(shown.contains(QStringLiteral("(connecting)"))) << shown.toStdString();
    EXPECT_LT(afterClose, 1000) << "the test went on " << afterClose << " ms after the close";
    // A stop, told as the stop: no failure of the connection.
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_FALSE(program.texts()[0].contains(QStringLiteral("Failed"))) << program.texts()[0].toStdString();
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("stopped"))) << program.texts()[0].toStdString();
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);

    program.clear();
    test(d);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Test Connection Succeeded")});
}

// Whether the signal waits to be handled by the process (stopped, it handles none).
bool SignalPending(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1)))
                return true;
    return false;
}

// A login of its own on a server of the test's own, whose every connection the server
// logs with its login: what asked the server, as whom.
class LoggedLogin {
public:
    explicit LoggedLogin(ThrowawayPgServer& server) : server_(server) {
        const QString name = QStringLiteral("vad-logged-admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const DatabaseTarget admin = server.maintenance();
            db.setHostName(admin.host);
            db.setPort(admin.port);
            db.setUserName(admin.user);
            db.setDatabaseName(admin.database);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const char* sql :
                 {"CREATE ROLE vad_named LOGIN", "ALTER SYSTEM SET log_connections = on", "SELECT pg_reload_conf()"}) {
                QSqlQuery query(db);
                EXPECT_TRUE(query.exec(QString::fromUtf8(sql))) << query.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        target_ = server.maintenance();
        target_.user = QStringLiteral("vad_named");
        from_ = server.log().size();
    }
    const DatabaseTarget& target() const { return target_; }
    // The logins of the connections the server let in since, and its refusals of a login.
    QStringList logins() const {
        QStringList users;
        static const QRegularExpression authorized(QStringLiteral("connection authorized: user=(\\S+)"));
        for (auto m = authorized.globalMatch(server_.log().mid(from_)); m.hasNext();)
            users << m.next().captured(1);
        return users;
    }
    QStringList refusals() const {
        QStringList lines;
        for (const QString& line : server_.log().mid(from_).split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("does not exist")) || line.contains(QStringLiteral("authentication")))
                lines << line;
        return lines;
    }

private:
    ThrowawayPgServer& server_;
    DatabaseTarget target_;
    qsizetype from_ = 0;
};

// A server frozen through the test's connect: whatever asks meanwhile whether it answers
// asks as the login named, never as anyone else (the system's user), and once it answers
// the test succeeds; frozen and then stopped during the test, the test is told as the
// server stopped or gone, never as a success.
TEST_F(ConnectionDialogTest, TestOfAFrozenServerAsksOnlyAsTheLoginNamedAndOneStoppedMeanwhileIsToldSo) {
    ThrowawayPgServer server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const Deadline deadline(90, "a connection test against a frozen server", [&server] { server.thaw(); });
    const LoggedLogin login(server);
    ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
    fillServer(d, login.target().host, login.target().port, login.target().database, login.target().user, QString());
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "frozen, then stopped" : "frozen, then answering");
        program.clear();
        server.freezeAll();
        QElapsedTimer clock;
        clock.start();
        bool struck = false, stopAsked = false;
        const EventLoopTurns turns([&] {
            // Long enough for the wait to ask whether the server answers.
            if (struck || clock.elapsed() < 1200)
                return;
            if (stopped && !stopAsked) {
                server.shutDown();
                stopAsked = true;
            }
            // The stop reaches the frozen server before anything else it does.
            if (stopped && !SignalPending(server.mainProcess(), SIGINT))
                return;
            struck = true;
            server.thaw();
        });
        test(d);
        server.thaw();
        ASSERT_TRUE(struck) << "the test ended before the server went on";
        ASSERT_EQ(program.texts().size(), 1);
        const QString told = program.texts()[0];
        if (!stopped) {
            EXPECT_EQ(told, QStringLiteral("Test Connection Succeeded"));
            // The probe's connect, left to end by itself, comes in after the test's own.
            while (login.logins().size() < 2)
                ASSERT_LT(clock.elapsed(), 30000)
                    << "the server let no probe in: " << login.logins().join(' ').toStdString();
        } else {
            EXPECT_TRUE(told.startsWith(QStringLiteral("Test Connection Failed"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("does not take connections")) ||
                        told.contains(QStringLiteral("closed the connection")))
                << told.toStdString();
            while (!server.shutDownDone())
                ASSERT_LT(clock.elapsed(), 60000) << "the server did not shut down";
        }
    }
    for (const QString& user : login.logins())
        EXPECT_EQ(user, QStringLiteral("vad_named")) << "the server was asked as another login";
    EXPECT_TRUE(login.refusals().isEmpty()) << login.refusals().join('\n').toStdString();
}

// A server that ends the session once it has let the login in, before the session's
// first settings are answered (here its own function in their place ends it): the test
// is told as the server gone, never as a success.
TEST_F(ConnectionDialogTest, TestOfASessionEndedBeforeItAnsweredIsToldAsGone) {
    ThrowawayPgServer server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const Deadline deadline(60, "a connection test whose session ends");
    const LoggedLogin login(server);
    {
        const QString name = QStringLiteral("vad-ended-admin");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(login.target().host);
        db.setPort(login.target().port);
        db.setUserName(server.maintenance().user);
        db.setDatabaseName(login.target().database);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const char* sql : {"CREATE SCHEMA ending AUTHORIZATION vad_named",
                                "CREATE FUNCTION ending.set_config(text, text, boolean) RETURNS text AS "
                                "'SELECT pg_terminate_backend(pg_backend_pid())::text' LANGUAGE sql",
                                "ALTER ROLE vad_named SET search_path = ending, pg_catalog"}) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QString::fromUtf8(sql))) << query.lastError().text().toStdString();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    ConnectionDialog d(QStringLiteral("Provider=SQLite;"), &passwords, host);
    fillServer(d, login.target().host, login.target().port, login.target().database, login.target().user, QString());
    test(d);
    ASSERT_EQ(program.texts().size(), 1);
    const QString told = program.texts()[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("Test Connection Failed"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("closed the connection before it answered"))) << told.toStdString();
    EXPECT_TRUE(login.logins().contains(QStringLiteral("vad_named"))) << "the session did not begin";
}

}  // namespace
