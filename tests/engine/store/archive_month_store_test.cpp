/*
 * Checks that the months of stored reports come back oldest first, January 2011 once though two
 * rows hold it, and that an empty table gives an empty list.
 */
#include "tests/support/db_fixture.h"

namespace {

class ArchiveMonthStoreTest : public DbTest {};

TEST_P(ArchiveMonthStoreTest, ReportMonthsAscending) {
    EXPECT_TRUE(engine().ArchiveReportMonths().isEmpty());
    for (const QDate& d : {QDate(2011, 1, 1), QDate(2010, 11, 1), QDate(2011, 1, 1)})
        exec(QStringLiteral("INSERT INTO tblReport (EstSN, Curr_Date) VALUES (1, ?)"), {d});
    EXPECT_EQ(engine().ArchiveReportMonths(), (QList<QDate>{QDate(2010, 11, 1), QDate(2011, 1, 1)}));
}

VAD_BOTH_KINDS(ArchiveMonthStoreTest);

}  // namespace
