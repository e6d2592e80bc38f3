/*
 * Fills the gaps among a variety's base, previous and current prices by scaling the known ones
 * with its index and short-term relative. CalcMissingPrice picks the three prices out of the
 * stored series, and deriveMissingPrices does the arithmetic, reaching the store only through the
 * callback it is given. Throughout, a price of 0 means there is none.
 */
#include "engine/compile/missing_price.h"

#include <cmath>

namespace {
bool sameMonth(const QDate& a, const QDate& b) { return a.year() == b.year() && a.month() == b.month(); }
bool usableRelative(double d) { return d != 0.0 && std::isfinite(d); }
}  // namespace

MissingPriceOutcome MissingPrice::CalcMissingPrice(const QString& ProdCode, const QString& EstSN, double I, double S,
                                                   const QDate& bMonth, const QDate& pMonth,
                                                   const QDate& cMonth) const {
    // Unusable codes give an empty outcome: nothing written and no note in skipped.
    if (ProdCode.isEmpty() || EstSN.isEmpty() || ProdCode.trimmed().size() < 14)
        return {};
    bool ok = false;
    const int sn = EstSN.trimmed().toInt(&ok);
    if (!ok)
        return {};
    double pb = 0, pp = 0, pc = 0;
    // Read on the kept connection, so prices written earlier in an open transaction count.
    const QueryResult series = GetPrice(sn, ProdCode);
    for (int r = 0; r < series.rowCount(); ++r) {
        const QDate date = toDate(series.cell(r, 2));
        const double value = series.cell(r, 3).toDouble();
        // Separate tests, not else-if, let one row serve two of the months when they coincide; of
        // several rows in a month the last one read wins.
        if (sameMonth(date, bMonth))
            pb = value;
        if (sameMonth(date, pMonth))
            pp = value;
        if (sameMonth(date, cMonth))
            pc = value;
    }
    return deriveMissingPrices(ProdCode, EstSN, I, S, pb, pp, pc, bMonth, pMonth, cMonth,
                               [&](const QDate& month, double value) {
                                   // SaveObs joins the caller's transaction: nothing is committed
                                   // until the caller's work is.
                                   SaveObs(ProdCode, sn, month, value, QStringLiteral("Imputed"));
                               });
}

MissingPriceOutcome deriveMissingPrices(const QString& code, const QString& estSN, double I, double S, double pb,
                                        double pp, double pc, const QDate& bMonth, const QDate& pMonth,
                                        const QDate& cMonth, const std::function<void(const QDate&, double)>& save) {
    MissingPriceOutcome outcome;
    // Each derived price is stored and then forgotten: later steps work only from
    // prices that were read.
    // A step whose relative is 0 or not finite would store an undefined price.
    auto store = [&](const QDate& month, double value, double relative, const char* what) {
        if (!usableRelative(relative) || !std::isfinite(value) || value == 0.0) {
            outcome.skipped << QStringLiteral("%1 %2: %3 price not imputed (relative %4)")
                                   .arg(estSN.trimmed(), code.trimmed(), QLatin1String(what))
                                   .arg(relative);
            return;
        }
        save(QDate(month.year(), month.month(), 1), value);
        ++outcome.written;
    };
    if (pc == 0 && pp != 0)
        store(cMonth, S / 100.0 * pp, S, "current");
    if (pc != 0 && pp == 0)
        store(pMonth, pc / S * 100.0, S, "previous");
    if (pb == 0 && pp != 0)
        store(bMonth, pp / S * 100.0, S, "base");
    if (pb == 0 && pc != 0)
        store(bMonth, pc / I * 100.0, I, "base");
    if (pc == 0 && pp == 0 && pb != 0) {
        // Kept in a local because pc itself stays 0: pb 150 with I 120 gives 180, and S 90 then
        // puts the previous price at 200.
        const double newPc = pb * I / 100.0;
        store(cMonth, newPc, I, "current");
        store(pMonth, newPc / S * 100.0, S, "previous");
    }
    return outcome;
}
