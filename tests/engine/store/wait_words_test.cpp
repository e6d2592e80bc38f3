// The progress window names what the command waits on in the user's words: what is read
// or saved, another user's save it waits for; never a statement or a table's name.

#include "engine/store/record_locks.h"
#include "engine/store/wait_words.h"
#include "tests/support/qstring_printer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct Named {
    const char* statement;
    const char* words;
};

TEST(WaitWords, EachStatementIsNamedByWhatItDoesForTheUser) {
    const Named cases[] = {
        {"BEGIN IMMEDIATE", "starting the save"},
        {"BEGIN", "starting the save"},
        {"COMMIT", "storing what was saved"},
        {"ROLLBACK", "taking back what was not stored"},
        {"LOCK TABLE tblPrice IN EXCLUSIVE MODE", "waiting for another user's save of prices"},
        {"SELECT pg_advisory_xact_lock(?, ?)", "waiting for another user's save of the compiled indices"},
        {"SELECT name FROM pragma_table_info('tblEst')", "reading the database's layout"},
        {"SELECT column_name FROM information_schema.columns WHERE table_name = lower(?)",
         "reading the database's layout"},
        {"SELECT Curr_Date, STPR FROM tblReport WHERE CompileMethod = ?", "reading the compiled indices"},
        {"SELECT p.Value1 FROM tblPrice p INNER JOIN tblEst e ON e.EstSN = p.EstSN", "reading prices"},
        {"DELETE FROM tblReport WHERE Curr_Date >= ?", "saving the compiled indices"},
        {"INSERT INTO tblPrice (EstSN) VALUES (?)", "saving prices"},
        {"UPDATE tblItemWeight SET Weight = ?", "saving item weights"},
        {"COPY tblReport (EstSN) FROM STDIN", "saving the compiled indices"},
        {"COPY (SELECT EstSN FROM tblProdWeight) TO STDOUT", "reading product weights"},
        {"SELECT set_config('lock_timeout', '10s', true)", "preparing the command"},
    };
    for (const Named& c : cases)
        EXPECT_EQ(waitWords(QString::fromLatin1(c.statement)), QString::fromLatin1(c.words)) << c.statement;
}

// Why a statement may wait, by the database's kind: a file is held by another program or
// user, never a busy server; on a server only a lock statement waits on another user's
// save, a read on another's hold or a busy server, any other statement on the server.
TEST(WaitWords, WhyAStatementMayWaitIsToldByTheDatabasesKind) {
    const QString file = QStringLiteral("another program or user may be using the database");
    const QString save = QStringLiteral("another user may hold the records this command needs");
    const QString read = QStringLiteral("another program or user may hold what it reads, or the server may be busy");
    const QString busy = QStringLiteral("the server may be busy");
    struct Why {
        const char* statement;
        bool onServer;
        QString reason;
    };
    const Why cases[] = {
        {"BEGIN IMMEDIATE", false, file},
        {"INSERT INTO tblPrice (EstSN) VALUES (?)", false, file},
        {"SELECT EstSN FROM tblEst", false, file},
        {"COMMIT", false, file},
        {"LOCK TABLE tblPrice IN EXCLUSIVE MODE", true, save},
        {"SELECT pg_advisory_xact_lock(?, ?)", true, save},
        {"SELECT EstSN FROM tblEst", true, read},
        {"COPY (SELECT EstSN FROM tblProdWeight) TO STDOUT", true, read},
        {"BEGIN", true, busy},
        {"INSERT INTO tblPrice (EstSN) VALUES (?)", true, busy},
        {"SELECT set_config('lock_timeout', '10s', true)", true, busy},
        {"COMMIT", true, busy},
    };
    for (const Why& c : cases)
        EXPECT_EQ(waitReason(QString::fromLatin1(c.statement), c.onServer), c.reason)
            << c.statement << (c.onServer ? " on a server" : " on a file");
}

// The statements a save's locks run, as the server gets them: each is named as a wait
// for another user's save of what it locks, never by the statement.
TEST(WaitWords, ASavesLockStatementsAreNamedAsTheWaitForAnotherUsersSave) {
    RecordLocks locks;
    locks.records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), {{1}, {2}});
    locks.rowsWhere(QStringLiteral("tblItemWeight"));
    const QStringList expected = {QStringLiteral("waiting for another user's save of outlets"),
                                  QStringLiteral("waiting for another user's save of item weights")};
    QStringList named;
    static const QRegularExpression statementWords(QStringLiteral(R"(\btbl|\bselect\b|\block table\b|\bfor update\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    for (const SqlStatement& s : locks.statements(SqlDialect::forKind(SqlDialect::Kind::PostgreSQL))) {
        const QString words = waitWords(s.text);
        EXPECT_FALSE(statementWords.match(words).hasMatch()) << words.toStdString();
        if (isLockStatement(s.text))
            named << words;
    }
    EXPECT_EQ(named, expected);
}

}  // namespace
