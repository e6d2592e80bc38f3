/*
 * Saves one compiled report in tblReport in place of the set stored for the same current month,
 * method and formula. SaveReport hands over to saveReport, which checks flags and months, then in
 * one transaction runs the lock and the delete, inserts the rows and, when asked, writes the
 * imputed prices. The insert runs as stepped work while a second callback shows progress and polls
 * for cancelling; an atomic row number passes between the two.
 */
#include "engine/compile/report_store.h"

#include "engine/compile/calc_common.h"
#include "engine/compile/imputed_prices.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"

#include <QDateTime>
#include <atomic>

namespace {

constexpr int kProgressBatch = 1024;

// The key of the lock that serialises the saves of one stored set: the report rows'
// class and the set (current month, method and formula).
constexpr int kReportSetLock = 0x56414452;
// March 2024 with method 2 and formula 5 gives (2024 * 12 + 2) * 100 + 20 + 5 = 2429025. Keys stay
// distinct only while method and formula are single digits.
int reportSetKey(const QDate& curr, int compileMethod, int imputeFormula) {
    return (curr.year() * 12 + curr.month() - 1) * 100 + compileMethod * 10 + imputeFormula;
}

// Empty, Null and Blank are all stored as null, so a cell that counts as 0 in the calculation is
// not stored as 0.
void putCell(NativeValues& out, const ChainCell& c) { c.isNumber() ? out.real(c.value) : out.null(); }

std::string_view flagText(bool imputed) { return imputed ? "Imputed" : "Actual"; }

}  // namespace

// The order here must match the order in which reportRowValues appends its values, since the two
// are paired by position; a column added to one needs its value at the same place in the other.
const QStringList& reportColumns() {
    static const QStringList columns = {
        "EstSN",        "CompileMethod", "ImputeFormula",     "ISIC",      "Digit",
        "[Code]",       "[Description]", "Report_Date",       "Report_By", "Computer_Name",
        "Curr_Date",    "Prev_Date",     "Base_Date",         "STPR",      "DIZ",
        "UpdateWeight", "STPR_Flag",     "UpdateWeight_Flag", "PPI_Flag"};
    return columns;
}

void reportRowValues(const ReportRow& r, const ImputedFlags& f, const ReportStamp& s, NativeValues& v) {
    // A row without an outlet serial number, such as a total, is stored with 0 rather than null.
    v.integer(r.estSN.value_or(0));
    v.integer(s.compileMethod);
    v.integer(s.imputeFormula);
    v.text(r.label);
    v.integer(r.level);
    v.text(r.code);
    v.text(r.desc);
    v.timestamp(s.now());
    v.text(s.user);
    v.text(s.machine);
    v.date(s.curr);
    v.date(s.prev);
    v.date(s.base);
    putCell(v, r.stpr);
    putCell(v, r.index);
    putCell(v, r.updatedWeight);
    // The three flags follow the last three columns: STPR, updated weight, then PPI.
    v.text(flagText(f[0]));
    v.text(flagText(f[1]));
    v.text(flagText(f[2]));
}

// Passes false for setRemoved, so this save locks and deletes the old set itself.
SaveReportOutcome ReportStore::SaveReport(const ReportTable& iArr, const QString& bMonth, const QString& pMonth,
                                          const QString& cMonth, int compileMethod, int ImputeFormula,
                                          const std::vector<ImputedFlags>& iFlag, bool SaveImputedPrice) const {
    return saveReport(iArr, bMonth, pMonth, cMonth, compileMethod, ImputeFormula, iFlag, SaveImputedPrice, false);
}

// Only builds the statements; the caller runs them in the order given, the lock before the delete.
// A dialect whose lock statement is empty gets the delete alone.
QList<SqlStatement> ReportStore::setRemoval(const Transaction& tx, const QString& cMonth, int compileMethod,
                                            int ImputeFormula) const {
    const QDate curr = monthToDate(cMonth);
    if (!curr.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("A month is not of the form MM/yyyy."));
    QList<SqlStatement> statements;
    // Saves of one set wait for each other here, so the delete of one never misses the
    // rows that another is writing.
    const QString lock = tx.dialect().lockSetStatement();
    if (!lock.isEmpty())
        statements =
            RecordLocks::sharingTheBound(tx.dialect(),
                                         {{lock, {kReportSetLock, reportSetKey(curr, compileMethod, ImputeFormula)}}});
    // The upper bound is exclusive, so dates carrying a time of day on the month's last day are
    // still matched.
    statements.append({QStringLiteral("DELETE FROM tblReport WHERE Curr_Date >= ? AND Curr_Date < ? "
                                      "AND ImputeFormula = ? AND CompileMethod = ?"),
                       {curr, curr.addMonths(1), ImputeFormula, compileMethod}});
    return statements;
}

// With setRemoved true neither the lock nor the delete is issued here, so the caller must already
// have run what setRemoval returns, or the old rows stay beside the new ones.
SaveReportOutcome ReportStore::saveReport(const ReportTable& iArr, const QString& bMonth, const QString& pMonth,
                                          const QString& cMonth, int compileMethod, int ImputeFormula,
                                          const std::vector<ImputedFlags>& iFlag, bool SaveImputedPrice,
                                          bool setRemoved) const {
    return guarded("SaveReport", [&] {
        // Flags are read by row index during the insert; extra flags are ignored, but too few
        // would be read past the end.
        if (iFlag.size() < iArr.rows.size())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("The flags do not cover the report."));
        const ReportStamp stamp{compileMethod,       ImputeFormula,       host().userName(),  host().machineName(),
                                monthToDate(cMonth), monthToDate(pMonth), monthToDate(bMonth)};
        const QDate &curr = stamp.curr, &prev = stamp.prev, &base = stamp.base;
        if (!curr.isValid() || !prev.isValid() || !base.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("A month is not of the form MM/yyyy."));
        host().setStatus(QStringLiteral("Saving report, please wait ..."));
        SaveReportOutcome outcome;
        const int n = iArr.size();
        inTransaction([&](Transaction& tx) {
            const NativeHandle handle(tx.database(), tx.dialect());
            std::unique_ptr<ProgressSink> progress =
                host().openProgress(QStringLiteral("Saving VAD Indices"),
                                    QStringLiteral("Saving VAD Indices, please wait..."));
            progress->setRange(0, n - 1);
            // The rows go on the transaction's own handle beside the event loop (other
            // commands are refused while it is open), after the set they replace.
            const QList<SqlStatement> removal =
                setRemoved ? QList<SqlStatement>() : setRemoval(tx, cMonth, compileMethod, ImputeFormula);
            // Holds the index of the last row handed over, not a count, which fits the range
            // ending at n - 1. Relaxed order is enough because the number is only displayed and no
            // other data is read on the strength of it.
            std::atomic<int> written{0};
            const bool whole = whileStepping(
                host(), kProgressBatch,
                [&](WorkSteps& steps) {
                    // The delete's condition also matches the rows about to be inserted, so
                    // running it after them would remove the new set.
                    nativeExec(handle, removal);
                    nativeInsert(handle, QStringLiteral("tblReport"), reportColumns(), n, [&](int i, NativeValues& v) {
                        if (steps.stopped())  // the insert ends cleanly on an error of a row's
                            throw AppError(ErrorNumber::Cancelled, CalcMessage::saveCancelled());
                        reportRowValues(iArr.rows[size_t(i)], iFlag[size_t(i)], stamp, v);
                        written.store(i, std::memory_order_relaxed);
                        steps.step();
                    });
                },
                [&] {
                    progress->setValue(written.load(std::memory_order_relaxed));
                    return host().cancelRequested();
                });
            // Closing the progress window takes back the whole save, the set it replaces
            // included.
            if (!whole) {
                // The request is cleared before throwing, or later work that polls cancelRequested
                // would find it still set.
                host().setCancel(false);
                throw AppError(ErrorNumber::Cancelled, CalcMessage::saveCancelled());
            }
            outcome.rowsStored = n;
            if (SaveImputedPrice) {
                // Uses the same transaction as the report rows, and runs only after the insert has
                // finished whole, so a cancelled save never reaches it.
                const MissingPriceOutcome m = writeImputedPrices(tx, iArr, iFlag, base, prev, curr);
                outcome.pricesWritten += m.written;
                outcome.skippedPrices += m.skipped;
            }
        });
        host().setStatus(QStringLiteral("Ready..."));
        return outcome;
    });
}
