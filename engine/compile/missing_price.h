#pragma once

#include "engine/store/price_store.h"

#include <QDate>
#include <functional>

// What one imputation of missing prices did.
struct MissingPriceOutcome {
    int written = 0;
    QStringList skipped;  // the steps left out because their divisor was 0 or not finite
};

// The prices a variety lacks in its base, previous and current month (bMonth, pMonth,
// cMonth), derived from those it has (pb, pp, pc; 0 for none) with its index I and its
// short-term relative S. store(first day of the month, price) is called for each price to
// write, in order; later steps work only from the prices given, not from those derived.
MissingPriceOutcome deriveMissingPrices(const QString& code, const QString& estSN, double I, double S, double pb,
                                        double pp, double pc, const QDate& bMonth, const QDate& pMonth,
                                        const QDate& cMonth, const std::function<void(const QDate&, double)>& store);

// The imputed prices of a two-step imputation: a variety whose index had to be
// imputed gets the prices it lacks in the base, previous and current month, derived
// from those it has with its short-term relative and index.
class MissingPrice : public virtual PriceStore {
public:
    // ProdCode a variety code (14 characters or more), EstSN its outlet as text,
    // iValuePPI its index, iValueSTPR its short-term relative, the months as first
    // days. Writes through the working transaction when one is open.
    MissingPriceOutcome CalcMissingPrice(const QString& ProdCode, const QString& EstSN, double iValuePPI,
                                         double iValueSTPR, const QDate& bMonth, const QDate& pMonth,
                                         const QDate& cMonth) const;
};
