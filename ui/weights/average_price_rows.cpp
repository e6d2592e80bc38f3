#include "ui/weights/average_price_rows.h"

#include "engine/queries/query_support.h"
#include "platform/core/app_error.h"

#include <QHash>
#include <cmath>

namespace {

enum Field { EstSN, EstSICcode, GeographicCode, Code, Desc, IsProd, ProdSN, Date, Value1, Value1_Flag };

QString monthKey(const QDate& date) { return date.toString(QStringLiteral("MM/yyyy")); }

// The mean of the prices; the geometric one through logarithms, which gives the same
// value without the product overflowing over many prices.
double mean(const QList<double>& prices, bool geometric) {
    double sum = 0;
    for (double p : prices) {
        // A negative price has no geometric mean.
        if (geometric && p < 0)
            throw invalidArgumentError();
        sum += geometric ? std::log(p) : p;
    }
    const double average = sum / double(prices.size());
    return geometric ? std::exp(average) : average;
}

}  // namespace

QList<QVariantList> AveragePriceBlock(const QueryResult& prices, const QList<QDate>& months, bool geometric,
                                      int decimals) {
    QStringList codes;
    QHash<QString, int> firstRow;
    // Usable prices by code and month.
    QHash<QString, QHash<QString, QList<double>>> usable;
    for (int r = 0; !prices.isEmpty() && r < prices.rowCount(); ++r) {
        if (isTrueValue(prices.at(IsProd, r)))
            continue;
        const QString code = prices.at(Code, r).toString();
        if (!firstRow.contains(code)) {
            firstRow.insert(code, r);
            codes << code;
        }
        const QVariant price = prices.at(Value1, r);
        if (price.isNull() || !price.isValid())
            continue;
        // A price of 0 (or that is no number) stands for no price.
        bool ok = false;
        const double value = readNumber(price, &ok);
        if (!ok || value == 0)
            continue;
        usable[code][monthKey(toDate(prices.at(Date, r)))] << value;
    }
    QList<QVariantList> block;
    block << QVariantList(5 + months.size());
    for (const QString& code : codes) {
        const int first = firstRow.value(code);
        QVariantList row;
        for (int f = EstSN; f <= Desc; ++f)
            row << prices.at(f, first);
        for (const QDate& month : months) {
            const QList<double> found = usable.value(code).value(monthKey(month));
            row << (found.isEmpty() ? QVariant(0.0) : roundHalfEven(mean(found, geometric), decimals));
        }
        block << row;
    }
    return block;
}
