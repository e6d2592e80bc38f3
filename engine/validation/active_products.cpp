/*
 * Prepares the product list and the year choice of the price comparison. CrossOutletPriceCheck
 * turns the query's first three columns into code, description and product flag, and raises an
 * error when no row came back. comparisonYears and readYear work on their arguments alone.
 */
#include "engine/validation/active_products.h"

#include "engine/queries/query_support.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/product_queries.h"

QString productFlagText(bool isProd) { return isProd ? QStringLiteral("True") : QStringLiteral("False"); }

bool productFlagOfText(const QString& text) { return isTrueValue(text); }

ActiveProductList CrossOutletPriceCheck(const ProductQueries& engine, const QString& strText) {
    EngineHost& host = engine.host();
    host.setStatus(QStringLiteral("Preparing data, please wait ..."));
    QueryResult list;
    try {
        list = engine.GetActiveProdList(strText);
    } catch (...) {
        // The status line is set back before the error travels on; otherwise it would go on
        // showing the wait message.
        host.setStatus(QStringLiteral("Ready..."));
        throw;
    }
    host.setStatus(QStringLiteral("Ready..."));
    if (list.isEmpty())
        throw AppError(ErrorNumber::NoCurrentRecord,
                       QStringLiteral("No price quotation has been found in the database. "),
                       QStringLiteral("CrossOutletPriceCheck, ZOREngine"));
    ActiveProductList shown{strText, {}};
    shown.rows.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r)
        shown.rows.push_back({list.cell(r, 0), list.cell(r, 1), isTrueValue(list.cell(r, 2))});
    return shown;
}

YearChoice comparisonYears(const QString& defaultBaseDate, const QDate& today) {
    const QDate base = monthToDate(defaultBaseDate);
    const int first = base.isValid() ? base.year() : today.year();
    YearChoice choice;
    // Both ends count: a first year of 2000 gives 2000 to 2030, which is 31 years.
    for (int y = first; y <= first + 30; ++y)
        choice.years << QString::number(y);
    choice.year = QString::number(first);
    return choice;
}

std::optional<int> readYear(const QString& text) {
    const std::optional<int> year = wholeNumber(text);
    // The year is tested for presence first, because reading an empty optional is undefined.
    if (!year || *year < 1 || *year > 9999)
        return std::nullopt;
    return year;
}
