#include "ui/products/product_shares.h"

#include "engine/queries/query_support.h"

namespace {

bool isBlank(const QVariant& value) { return value.toString().trimmed().isEmpty(); }

// A share is a fraction of its total: one below 0 is refused as letters are.
bool readShare(const QVariant& value, double* share) {
    bool ok = false;
    *share = readNumber(value, &ok);
    return ok && *share >= 0;
}

double rounded2(double value) { return roundHalfEven(value, 2).toDouble(); }

// A cell that must hold a number: empty counts as 0, anything else that does not read
// stops the work.
bool numberOrZero(const QVariant& value, double* number) {
    if (isBlank(value)) {
        *number = 0;
        return true;
    }
    return readShare(value, number);
}

}  // namespace

double SumShares(const QList<ShareRow>& rows, bool products, int start) {
    double sum = 0;
    double share = 0;
    if (products) {
        for (const ShareRow& row : rows)
            if (!row.isVariety && readShare(row.share, &share))
                sum += share;
        return sum;
    }
    for (int r = start; r < rows.size() && rows.at(r).isVariety; ++r)
        if (readShare(rows.at(r).share, &share))
            sum += share;
    return sum;
}

ShareCheck CheckSharesAndWeights(QList<ShareRow>& rows, int edited, const QVariant& adjustedWeight) {
    if (edited >= 0 && edited < rows.size()) {
        bool read = false;
        if (readNumber(rows.at(edited).share, &read) < 0 && read)
            return ShareCheck::BelowZero;
        if (isBlank(rows[edited].share))
            rows[edited].share = QStringLiteral("0");
        double share = 0;
        if (!readShare(rows.at(edited).share, &share))
            return ShareCheck::NotANumber;
    }
    const double total = SumShares(rows, true);
    if (total == 0)
        return ShareCheck::Accepted;
    if (rounded2(total) > 1)
        return ShareCheck::ProductsOver;
    // The adjusted outlet weight must read as a number, an empty one included (a new
    // outlet has none): as 0 it would set every weight to 0 without a word.
    bool adjustedRead = false;
    const double adjusted = isBlank(adjustedWeight) ? 0 : readNumber(adjustedWeight, &adjustedRead);
    if (!adjustedRead)
        return ShareCheck::NotANumber;
    if (adjusted < 0)
        return ShareCheck::BelowZero;
    double productWeight = 0;
    for (int r = 0; r < rows.size();) {
        if (!rows.at(r).isVariety) {
            double share = 0;
            if (!numberOrZero(rows.at(r).share, &share))
                return ShareCheck::NotANumber;
            const double ratio = share / total;
            productWeight = rounded2(adjusted * ratio);
            rows[r].weight = productWeight;
            ++r;
            continue;
        }
        const double groupTotal = SumShares(rows, false, r);
        if (rounded2(groupTotal) > 1)
            return ShareCheck::VarietiesOver;
        for (; r < rows.size() && rows.at(r).isVariety; ++r) {
            if (isBlank(rows.at(r).share))
                continue;
            double share = 0;
            if (!readShare(rows.at(r).share, &share))
                return ShareCheck::NotANumber;
            if (groupTotal != 0)
                rows[r].weight = productWeight * share / groupTotal;
        }
    }
    return ShareCheck::Accepted;
}
