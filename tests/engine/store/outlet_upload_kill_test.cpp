#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/kill_harness.h"

#include <QFile>

namespace {

class OutletUploadKillTest : public OutletFixture {
protected:
    static constexpr int kStored = 30;

    void restore() {
        exec(QStringLiteral("DELETE FROM tblEst"));
        for (int sn = 1; sn <= kStored; ++sn)
            exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstSICcode, EstStatus, SampleGroup) "
                                "VALUES (?, ?, ?, 'AR01', 5, 1)"),
                 {sn, QStringLiteral("E%1").arg(sn, 3, 10, QLatin1Char('0')), QStringLiteral("Old name %1").arg(sn)});
        if (isPg())  // new outlets are numbered after the stored ones
            exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('tblest', 'estsn'), %1)").arg(kStored));
    }
    // The outlets by ID, without serial numbers and times, which differ from save to save.
    QStringList outlets() {
        return rowTexts(QStringLiteral("SELECT EstID, EstName, EstSICcode, GeographicCode, EstStatus FROM tblEst "
                                       "ORDER BY EstID"));
    }
};

// The outlet sheet renames every stored outlet and adds 300; killed anywhere, tblEst
// holds the outlets of before or those of the whole sheet.
TEST_P(OutletUploadKillTest, KilledAnywhereTheUploadLeavesTheOldOutletsOrTheNew) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QStringList lines{QStringLiteral("Outlets"),
                      QStringLiteral("Outlet SN*\tOutlet ID*\tOutlet Name*\tArea *\tDescription\tArea Compilable\t"
                                     "Outlet Status")};
    for (int sn = 1; sn <= kStored; ++sn)
        lines << QStringLiteral("%1\tE%2\tNew name %1\tAR02\tUrban\tSouth\t3").arg(sn).arg(sn, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("\tN%1\tAdded %1\tAR01\tCapital\tNorth\t").arg(i, 3, 10, QLatin1Char('0'));
    QFile sheet(dir.filePath(QStringLiteral("outlets.tsv")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(lines.join(QLatin1Char('\n')).toUtf8());
    sheet.close();

    KillHarness harness(ctx);
    harness.expectAllOrNothing({{QStringLiteral("upload-outlets"), sheet.fileName()},
                                {QStringLiteral("tblEst")},
                                [&] { restore(); },
                                [&] { return outlets(); }});
}

VAD_BOTH_KINDS(OutletUploadKillTest);

}  // namespace
