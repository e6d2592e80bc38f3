#pragma once

#include "tests/support/db_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One row of tblReport as a compilation stores it. Its short-term relative is stored as
// index + 1000 and its updated weight as index + 2000, so that each contents choice
// shows its own field.
struct StoredReportRow {
    QString area;
    QString code;
    int estSN = 0;
    int level = 0;
    QString desc;
    QDate month;
    double index = 0;
    QString indexFlag = QStringLiteral("Actual");
    QString stprFlag = QStringLiteral("Actual");
    QDateTime saved{QDate(2002, 9, 1), QTime(10, 0)};
    int method = 3;
    int formula = 5;
};

// Databases with stored compilations written by hand.
class TimeSeriesDb : public DbTest {
protected:
    void store(const StoredReportRow& row);

    // Compilations by region ("Jevons:Laspeyres") of June, July and August 2002: a total,
    // two regions sharing the codes 01 and 01.1, North's classification down to the
    // products and one variety priced in two outlets (EstSN 11 and 12). Stored month by
    // month, each month in reverse order, with one stored row more for South's 01.1 in
    // July (saved later, index 88). Imputed: the index of variety 11 in July and the
    // short-term relative of North's 01 in August. North's product has no row in August.
    // Rows of another method and another formula lie beside them.
    void storeRegionCompilations();
    // Compilations by region ("Jevons:Laspeyres") of the twelve months of 2002, each of
    // outlets x codes variety rows (outlet n in area "R<n % 7>", code "C<k>"), made in
    // the database from a few rows.
    void storeManyCompilations(int outlets, int codes);
};
