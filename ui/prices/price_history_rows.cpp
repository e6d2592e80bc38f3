/*
 * Turns an outlet's price rows into the observations of one product code and measures their price
 * changes against a threshold. BuildPriceHistoryRows keeps a change as text, ready for a grid
 * cell, and ChangeReachesThreshold parses that text back, so both rely on the same "n.a." for a
 * change that cannot be computed.
 */
#include "ui/prices/price_history_rows.h"

#include "engine/store/product_queries.h"

#include <cmath>

namespace {

const QString kNotAvailable = QStringLiteral("n.a.");

// A price a change can be taken from: neither Null, nor empty, nor 0.
std::optional<double> UsablePrice(const QVariant& value) {
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double price = value.toDouble(&ok);
    if (!ok || price == 0)
        return std::nullopt;
    return price;
}

}  // namespace

QString PriceChangeThresholdText(const QString& setting) {
    return setting.isEmpty() ? QStringLiteral("0.20") : setting;
}

double PriceChangeThreshold(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QList<PriceHistoryRow> BuildPriceHistoryRows(const QueryResult& rows, const QString& code) {
    QList<PriceHistoryRow> history;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const BasketRow stored = BasketRow::read(rows, r);
        if (stored.Code.toString().trimmed() != code)
            continue;
        PriceHistoryRow row;
        row.date = stored.Date;
        row.price = stored.Value1;
        row.change = kNotAvailable;
        // The rows of one code are contiguous and by date: the row before is the
        // previous observation.
        if (!history.isEmpty() && r > 0) {
            const std::optional<double> now = UsablePrice(row.price);
            const std::optional<double> before = UsablePrice(BasketRow::read(rows, r - 1).Value1);
            // Fifteen digits round off binary noise: 8 after 10 computes as -0.19999999999999996
            // but is kept as "-0.2", which then reaches a threshold of 0.20.
            if (now && before)
                row.change = QString::number(*now / *before - 1, 'g', 15);
        }
        row.imputed = stored.Value1_Flag.toString() == QStringLiteral("Imputed");
        row.hasNote = !stored.Value2_Flag.toString().trimmed().isEmpty();
        history << row;
    }
    return history;
}

std::optional<bool> ChangeReachesThreshold(const QString& change, double threshold) {
    if (change == kNotAvailable)
        return std::nullopt;
    bool ok = false;
    const double value = change.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // A fall counts like a rise, and the limit itself is included: "-0.2" reaches 0.2, "0.19" does
    // not.
    return std::fabs(value) >= threshold;
}
