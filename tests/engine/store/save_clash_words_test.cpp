// Every failure the database gives is told in the program's words, through the one
// translation: another user's save or another program's use, a server gone; never the
// driver's text, never an empty one.

#include "engine/store/record_locks.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

const QString kSaving = QStringLiteral("Another user is saving these records.");
const QString kUsing = QStringLiteral("Another program or user is using the database");

struct Translated {
    const char* what;
    const char* code;
    const char* statement;
    bool connectionEnded;
    int number;
    QString begins;
};

TEST(SaveClashWords, EachCodeOfAWaitOrAGoneServerIsToldInTheProgramsWords) {
    const QString gone = SaveClash::serverGone().description();
    const Translated cases[] = {
        {"a lock not had within the bound, in a save", "55P03", "DELETE FROM tblReport WHERE Curr_Date >= ?", false,
         ErrorNumber::RecordsBusy, kSaving},
        {"a lock not had within the bound, in a lock statement", "55P03", "LOCK TABLE tblPrice IN EXCLUSIVE MODE",
         false, ErrorNumber::RecordsBusy, kSaving},
        {"a lock not had within the bound, unknown statement", "55P03", "", false, ErrorNumber::RecordsBusy, kSaving},
        {"a lock not had within the bound, in a read", "55P03", "SELECT STPR FROM tblReport WHERE EstSN = ?", false,
         ErrorNumber::RecordsBusy, kUsing},
        {"a lock not had within the bound, in a read copied out", "55P03",
         "COPY (SELECT STPR FROM tblReport) TO STDOUT", false, ErrorNumber::RecordsBusy, kUsing},
        {"the save's bound reached in its advisory lock", "57014", "SELECT pg_advisory_xact_lock(?, ?)", false,
         ErrorNumber::RecordsBusy, kSaving},
        {"a deadlock", "40P01", "", false, ErrorNumber::SavedAtOnce, QStringLiteral("Another user saved")},
        {"the server shut down", "57P01", "", false, ErrorNumber::ServerGone, gone},
        {"the connection broken", "08006", "", false, ErrorNumber::ServerGone, gone},
        {"the library's own failure, the connection ended", "", "INSERT INTO tblPrice VALUES (?)", true,
         ErrorNumber::ServerGone, gone},
    };
    for (const Translated& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AppError> told =
            SaveClash::fromCode(QString::fromLatin1(c.code), QString::fromLatin1(c.statement), c.connectionEnded);
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->number(), c.number);
        EXPECT_TRUE(told->description().startsWith(c.begins)) << told->description().toStdString();
        EXPECT_TRUE(SaveClash::toldPlainly(*told));
    }
    // A statement_timeout outside a lock statement is not another user's save.
    EXPECT_FALSE(SaveClash::fromCode(QStringLiteral("57014"), QStringLiteral("SELECT 1")).has_value());
}

// The one way every path gives a failure it does not translate: never with an empty text.
TEST(SaveClashWords, AFailureWithoutTextStillSaysWhatHappened) {
    const QString kWithout = QStringLiteral("The database refused this command without saying why");
    for (const QString& empty : {QString(), QStringLiteral(" \n")}) {
        const AppError withCode = SaveClash::asGiven(1002, empty, QStringLiteral("XX000"));
        EXPECT_EQ(withCode.number(), 1002);
        EXPECT_TRUE(withCode.description().startsWith(kWithout)) << withCode.description().toStdString();
        EXPECT_TRUE(withCode.description().contains(QStringLiteral("(code XX000)")));
        EXPECT_TRUE(SaveClash::asGiven(1002, empty, {}).description().startsWith(kWithout));
    }
    // A text given stays the database's own, as it reads.
    EXPECT_EQ(SaveClash::asGiven(23502, QStringLiteral(" null value in column \"estsn\" "), QStringLiteral("23502"))
                  .description(),
              QStringLiteral("null value in column \"estsn\""));
}

// A server's code of digits alone whose low byte is a busy file's (42501, no privilege) is
// the server's, not a file held: only SQLite's short result codes are.
TEST(SaveClashWords, AServersCodeOfDigitsIsNotTakenForABusyFile) {
    EXPECT_FALSE(SaveClash::fromCode(QStringLiteral("42501"), QStringLiteral("DELETE FROM tblPrice")).has_value());
    ASSERT_TRUE(SaveClash::fromCode(QStringLiteral("5"), QStringLiteral("DELETE FROM tblPrice")).has_value());
    EXPECT_TRUE(SaveClash::fromCode(QStringLiteral("261"), QStringLiteral("DELETE FROM tblPrice"))->number() ==
                ErrorNumber::RecordsBusy);
}

}  // namespace
