/*
 * Averages prices by code and month. add() takes one price row, finds or creates the entry of its
 * code and adds the price to the sum of its month; block() then turns the sums into rows of means.
 * The months given to the constructor fix the number and order of the price columns.
 * AveragePriceBlock passes a whole query result through the same accumulator.
 */
#include "ui/weights/average_price_rows.h"

#include "engine/queries/data_status.h"
#include "engine/queries/query_support.h"
#include "platform/core/app_error.h"

#include <QHash>
#include <cmath>

namespace {

static_assert(AveragePriceAccumulator::kFields == AveragePriceRow::kFields);

// The day is left out, so prices of 1 and 28 March 2020 share the key "03/2020".
QString monthKey(const QDate& date) { return date.toString(QStringLiteral("MM/yyyy")); }

}  // namespace

AveragePriceAccumulator::AveragePriceAccumulator(const QList<QDate>& months, bool geometric, int decimals)
    : months_(months), geometric_(geometric), decimals_(decimals) {
    for (int m = 0; m < months.size(); ++m)
        monthIndex_.insert(monthKey(months.at(m)), m);
}

void AveragePriceAccumulator::add(const QVariant (&fields)[kFields]) {
    const AveragePriceRow priced = AveragePriceRow::read(fields);
    if (isTrueValue(priced.IsProd))
        return;
    const QString code = priced.Code.toString();
    auto found = codeIndex_.constFind(code);
    if (found == codeIndex_.constEnd()) {
        // The entry is made before the price is looked at, so a code without a usable price still
        // gets its row, with 0 in every month.
        found = codeIndex_.insert(code, int(codes_.size()));
        CodeRow row;
        row.first << priced.EstSN << priced.EstSICcode << priced.GeographicCode << priced.Code << priced.Desc;
        row.sums.resize(size_t(months_.size()));
        codes_.push_back(std::move(row));
    }
    const QVariant& price = priced.Value1;
    if (price.isNull() || !price.isValid())
        return;
    // A price of 0 (or that is no number) stands for no price.
    bool ok = false;
    const double value = readNumber(price, &ok);
    if (!ok || value == 0)
        return;
    const auto month = monthIndex_.constFind(monthKey(toDate(priced.Date)));
    if (month == monthIndex_.constEnd())
        return;
    // The geometric mean through logarithms, which gives the same value without the
    // product overflowing over many prices; a negative price has none.
    if (geometric_ && value < 0)
        throw invalidArgumentError();
    Sum& sum = codes_[size_t(*found)].sums[size_t(*month)];
    // With the geometric mean the total is a sum of logarithms, which block() has to turn back
    // with exp; both must go by the same geometric_.
    sum.total += geometric_ ? std::log(value) : value;
    ++sum.count;
}

QList<QVariantList> AveragePriceAccumulator::block() const {
    QList<QVariantList> block;
    // The empty row has the full width, five fields and one per month, and is there even without
    // any code, so the block is never empty.
    block << QVariantList(5 + months_.size());
    for (const CodeRow& code : codes_) {
        QVariantList row = code.first;
        for (const Sum& sum : code.sums) {
            if (sum.count == 0) {
                row << QVariant(0.0);
                continue;
            }
            // Prices 2 and 8 give (2 + 8) / 2 = 5. In the geometric case the logarithms 0.693 and
            // 2.079 average 1.386, and exp makes that 4. Rounding comes last, so that it acts on
            // the price and not on the logarithm; 2.125 at two decimals becomes 2.12.
            const double average = sum.total / double(sum.count);
            row << roundHalfEven(geometric_ ? std::exp(average) : average, decimals_);
        }
        block << row;
    }
    return block;
}

QList<QVariantList> AveragePriceBlock(const QueryResult& prices, const QList<QDate>& months, bool geometric,
                                      int decimals) {
    AveragePriceAccumulator sheet(months, geometric, decimals);
    QVariant fields[AveragePriceAccumulator::kFields];
    for (int r = 0; !prices.isEmpty() && r < prices.rowCount(); ++r) {
        for (int f = 0; f < AveragePriceAccumulator::kFields; ++f)
            fields[f] = prices.cell(r, f);
        sheet.add(fields);
    }
    return sheet.block();
}
