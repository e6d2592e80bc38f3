#pragma once

#include "engine/compile/missing_price.h"
#include "engine/compile/report_table.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>

// What one save did.
struct SaveReportOutcome {
    int rowsStored = 0;
    int pricesWritten = 0;
    QStringList skippedPrices;
};

// Stores each compilation as report rows.
class ReportStore : public virtual MissingPrice {
public:
    // Replaces the stored rows of the same current month, formula and method by the
    // report's rows, flags stamped from iFlag, with the user, computer and time. With
    // SaveImputedPrice the prices of varieties whose index was imputed are written too.
    // All of it is one transaction: a failure leaves the old set as it was.
    SaveReportOutcome SaveReport(const ReportTable& iArr, const QString& bMonth, const QString& pMonth,
                                 const QString& cMonth, int compileMethod, int ImputeFormula,
                                 const std::vector<ImputedFlags>& iFlag, bool SaveImputedPrice = false) const;

protected:
    // The statements that remove, in the open transaction tx, the stored set of the
    // current month, method and formula that a save replaces (after the lock that makes
    // saves of one set wait for each other).
    QList<SqlStatement> setRemoval(const Transaction& tx, const QString& cMonth, int compileMethod,
                                   int ImputeFormula) const;
    // SaveReport in the transaction open now; setRemoved when the caller ran setRemoval
    // in it already.
    SaveReportOutcome saveReport(const ReportTable& iArr, const QString& bMonth, const QString& pMonth,
                                 const QString& cMonth, int compileMethod, int ImputeFormula,
                                 const std::vector<ImputedFlags>& iFlag, bool SaveImputedPrice, bool setRemoved) const;
};

// The columns of a stored report row, in the order the report store fills them.
const QStringList& reportColumns();

// What every row of one save shares. Each row's time stamp is the save's start plus
// the time elapsed since, read from a monotonic clock.
struct ReportStamp {
    int compileMethod = 0, imputeFormula = 0;
    QString user, machine;
    QDate curr, prev, base;
    QDateTime started = localNow();
    QElapsedTimer clock = startedClock();

    // The local time at a fixed offset: adding to it and formatting it need no time
    // zone look-up per row.
    static QDateTime localNow() {
        const QDateTime now = QDateTime::currentDateTime();
        return now.toOffsetFromUtc(now.offsetFromUtc());
    }
    static QElapsedTimer startedClock() {
        QElapsedTimer t;
        t.start();
        return t;
    }
    QDateTime now() const { return started.addMSecs(clock.elapsed()); }
};

class NativeValues;
// The values of one stored report row, in the order of reportColumns().
void reportRowValues(const ReportRow& row, const ImputedFlags& flags, const ReportStamp& stamp, NativeValues& v);
