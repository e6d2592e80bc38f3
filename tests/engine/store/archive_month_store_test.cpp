#include "tests/support/db_fixture.h"

namespace {

class ArchiveMonthStoreTest : public DbTest {};

TEST_P(ArchiveMonthStoreTest, PriceMonthsAscendingWithoutThePlaceholderDate) {
    EXPECT_TRUE(engine().ArchivePriceMonths().isEmpty());
    int n = 0;
    for (const QDate& d : {QDate(2002, 8, 1), QDate(1900, 1, 1), QDate(2002, 6, 1), QDate(2002, 8, 1)})
        exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1) VALUES (1, ?, ?, 1)"),
             {QStringLiteral("C%1").arg(++n), d});
    EXPECT_EQ(engine().ArchivePriceMonths(), (QList<QDate>{QDate(2002, 6, 1), QDate(2002, 8, 1)}));
}

TEST_P(ArchiveMonthStoreTest, ReportMonthsAscending) {
    EXPECT_TRUE(engine().ArchiveReportMonths().isEmpty());
    for (const QDate& d : {QDate(2011, 1, 1), QDate(2010, 11, 1), QDate(2011, 1, 1)})
        exec(QStringLiteral("INSERT INTO tblReport (EstSN, Curr_Date) VALUES (1, ?)"), {d});
    EXPECT_EQ(engine().ArchiveReportMonths(), (QList<QDate>{QDate(2010, 11, 1), QDate(2011, 1, 1)}));
}

VAD_BOTH_KINDS(ArchiveMonthStoreTest);

}  // namespace
