/*
 * Drives the dialog that creates a database on a PostgreSQL server, and judges it by its created()
 * flag, by the message shown and by the server's own state. For the tests that reach the server,
 * fill types the input, create presses the button, and databaseExists and countries tell what is
 * really there. The tests of CreateServerDbTest are skipped where the test server is missing. The
 * last test needs no server, so it stands on ConfigTest directly.
 */
#include "tests/support/pg_test_server.h"
#include "tests/ui/config/config_fixture.h"
#include "ui/config/server_database_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class CreateServerDbTest : public ConfigTest {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies can use the server
    // without asking again.
    void SetUp() override {
        ConfigTest::SetUp();
        server = PgTestServer::instance();
        if (PgServerMissing())
            GTEST_SKIP() << kNoPgServer;
    }
    // The window filled for the test server, logging on with the server's user.
    void fill(ServerDatabaseDialog& w, const QString& name) {
        w.findChild<QLineEdit*>(QStringLiteral("txtSQLServer"))
            ->setText(QStringLiteral("%1:%2").arg(server->host()).arg(server->port()));
        clickButton(&w, QStringLiteral("optSQL"));
        w.findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(server->user());
        w.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("any"));
        w.findChild<QLineEdit*>(QStringLiteral("txtNewDBName"))->setText(name);
        serverDatabases << name;
    }
    void create(ServerDatabaseDialog& w) { clickButton(&w, QStringLiteral("cmdCreate")); }
    // Counts the rows of tblcountry over a connection of its own. The result is -1 if the
    // connection or the query fails and 0 for an empty table, so a check for more than 0 catches
    // both.
    int countries(const QString& database) {
        const QString name = QStringLiteral("vad-count");
        int n = -1;
        {
            // The block ends the life of the query and the database handle before removeDatabase,
            // as Qt requires of a connection being removed. The removal in turn frees the fixed
            // name for the next call.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server->host());
            db.setPort(server->port());
            db.setUserName(server->user());
            db.setDatabaseName(database);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM tblcountry")) && q.next())
                    n = q.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return n;
    }

    PgTestServer* server = nullptr;
};

TEST_F(CreateServerDbTest, CreatesTheDatabaseWithTheSchema) {
    ServerDatabaseDialog w(EngineContext::global(), folder);
    fill(w, QStringLiteral("vad_new_ok"));
    create(w);
    EXPECT_TRUE(w.created());
    EXPECT_TRUE(server->databaseExists(QStringLiteral("vad_new_ok")));
    EXPECT_GT(countries(QStringLiteral("vad_new_ok")), 0);
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("A new VAD SQL database is created successfully. \n")))
        << program.texts()[0].toStdString();

    // The same name again: refused by the server, and the first database stays.
    program.clear();
    // A fresh dialog, so created() can't still hold the answer of the first run.
    ServerDatabaseDialog again(EngineContext::global(), folder);
    fill(again, QStringLiteral("vad_new_ok"));
    create(again);
    EXPECT_FALSE(again.created());
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("SQL DB is not created. ")));
    EXPECT_TRUE(server->databaseExists(QStringLiteral("vad_new_ok")));
}

TEST_F(CreateServerDbTest, FailingScriptLeavesNoDatabase) {
    QFile script(folder + QStringLiteral("CPISQLScript.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // GO ends a batch. The first table is valid and the second has an unknown type, so the failure
    // comes when part of the script could already have run, and the database must still be gone at
    // the end.
    script.write("CREATE TABLE tblfine (id integer);\nGO\nCREATE TABLE tblbroken (id no_such_type);\nGO\n");
    script.close();
    ServerDatabaseDialog w(EngineContext::global(), folder);
    fill(w, QStringLiteral("vad_new_failing"));
    create(w);
    EXPECT_FALSE(w.created());
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("SQL DB is not created. ")));
    EXPECT_FALSE(server->databaseExists(QStringLiteral("vad_new_failing")));
}

TEST_F(CreateServerDbTest, RefusalsContactNothing) {
    struct Case {
        const char* name;
        const char* server;
        const char* user;
        const char* password;
        const char* message;
    };
    // Each row spoils one field and keeps the other three filled, so the message tells which check
    // refused it. The second and third rows fail on a space and a double quote in the name.
    const Case cases[] = {
        {"", "h", "u", "p", "Please enter a new SQL database name."},
        {"bad name", "h", "u", "p", "Invalid database name"},
        {"x\"y", "h", "u", "p", "Invalid database name"},
        {"ok_name", "", "u", "p", "Please enter the server name."},
        {"ok_name", "h", "", "p", "Please enter user name."},
        {"ok_name", "h", "u", "", "Please enter password."},
        {"ok_name", "h", "u;x", "p", "may not contain \";\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        program.clear();
        ServerDatabaseDialog w(EngineContext::global(), folder);
        clickButton(&w, QStringLiteral("optSQL"));
        w.findChild<QLineEdit*>(QStringLiteral("txtSQLServer"))->setText(QString::fromUtf8(c.server));
        w.findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QString::fromUtf8(c.user));
        w.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QString::fromUtf8(c.password));
        w.findChild<QLineEdit*>(QStringLiteral("txtNewDBName"))->setText(QString::fromUtf8(c.name));
        create(w);
        ASSERT_EQ(program.texts().size(), 1);
        EXPECT_TRUE(program.texts()[0].contains(QString::fromUtf8(c.message))) << program.texts()[0].toStdString();
        EXPECT_FALSE(w.created());
    }
}

TEST_F(CreateServerDbTest, TestConnectionReportsBothWays) {
    ServerDatabaseDialog w(EngineContext::global(), folder);
    fill(w, QStringLiteral("unused"));
    clickButton(&w, QStringLiteral("cmdTestConn"));
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Text connection succeeded! ")});
    program.clear();
    // Port 1 of the local machine normally has no listener, so the attempt fails. User and
    // password stay as they were, which leaves the address as the one thing changed.
    w.findChild<QLineEdit*>(QStringLiteral("txtSQLServer"))->setText(QStringLiteral("127.0.0.1:1"));
    clickButton(&w, QStringLiteral("cmdTestConn"));
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("Text connection failed!\n")));
}

// The way of logging on: the user name and password are typed only for the server's own
// logon, and greyed for the operating system's.
TEST_F(ConfigTest, OperatingSystemLogonGreysTheUserNameAndPassword) {
    ServerDatabaseDialog w(EngineContext::global(), folder);
    w.show();
    // Gives the enabled state of the two boxes in the order user name, password, read anew at each
    // call.
    const auto typed = [&w] {
        QList<bool> enabled;
        for (const char* box : {"txtUserName", "txtPassword"})
            enabled << child<QLineEdit>(&w, QString::fromLatin1(box))->isEnabled();
        return enabled;
    };
    // The dialog opens with the operating system's logon in force, before an option is clicked.
    EXPECT_EQ(typed(), (QList<bool>{false, false}));
    clickButton(&w, QStringLiteral("optSQL"));
    EXPECT_EQ(typed(), (QList<bool>{true, true}));
    clickButton(&w, QStringLiteral("optNT"));
    EXPECT_EQ(typed(), (QList<bool>{false, false}));
}

}  // namespace
