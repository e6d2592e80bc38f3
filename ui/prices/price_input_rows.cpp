/*
 * Works out which three months a price grid shows and turns query rows into grid rows for them.
 * PriceRowDates collects the stored dates, ChoosePriceMonths settles the months from these, the
 * settings and the arguments, and BuildPriceInputRows puts a price in the column whose month
 * equals its date. That last step compares whole dates, so the months must already be first days.
 */
#include "ui/prices/price_input_rows.h"

#include "engine/store/product_queries.h"
#include "platform/core/app_error.h"
#include "shell/date_texts.h"
#include "shell/months.h"

namespace {

QDate settingMonth(const QString& key, const QString& text) {
    const QDate date = DateTexts::fromText(text);
    if (!date.isValid())
        throw AppError(ErrorNumber::TypeMismatch,
                       QStringLiteral("Type mismatch: the setting %1 \"%2\" is no month.").arg(key, text));
    return date;
}

}  // namespace

// On an empty list value(0) yields an invalid date and the loop does not run, so earliest and
// latest are both invalid. Dates in March, January and May give January, April and May.
PriceMonths GetDateRange(const QList<QDate>& dates) {
    QDate earliest = dates.value(0), latest = dates.value(0);
    for (const QDate& d : dates) {
        if (d < earliest)
            earliest = d;
        if (d > latest)
            latest = d;
    }
    return {earliest, Months::FirstDayOfPreviousMonth(latest), latest};
}

PriceMonths ChoosePriceMonths(const QList<QDate>& priceDates, const QString& defaultBase, const QString& defaultCurr,
                              const PriceMonths& arguments) {
    const PriceMonths range = GetDateRange(priceDates);
    PriceMonths months = range;
    // A setting is parsed only when its argument is invalid, so a malformed one raises no error
    // for a month that was passed in.
    if (arguments[0].isValid())
        months[0] = arguments[0];
    else if (!defaultBase.isEmpty())
        months[0] = settingMonth(QStringLiteral("DefaultBaseDate"), defaultBase);
    if (arguments[1].isValid())
        months[1] = arguments[1];
    else if (!defaultCurr.isEmpty())
        months[1] = Months::FirstDayOfPreviousMonth(settingMonth(QStringLiteral("DefaultCurrDate"), defaultCurr));
    if (arguments[2].isValid())
        months[2] = arguments[2];
    else if (!defaultCurr.isEmpty())
        months[2] = settingMonth(QStringLiteral("DefaultCurrDate"), defaultCurr);
    // A column holds a month: its prices are stored on the first day, whatever day was given.
    for (QDate& month : months)
        month = Months::FirstDayOfMonth(month);
    return months;
}

// For 15 June 2024, 90 days back is 17 March, so the months are 1 February, 1 March and 1 April.
PriceMonths MonthsWithoutPrices(const QDate& today) {
    const QDate base = Months::FirstDayOfPreviousMonth(today.addDays(-90));
    return {base, Months::FirstDayOfNextMonth(base), Months::FirstDayOfNextMonth(Months::FirstDayOfNextMonth(base))};
}

QList<QDate> PriceRowDates(const QueryResult& rows) {
    QList<QDate> dates;
    for (int r = 0; r + 1 < rows.rowCount(); ++r)
        dates << toDate(BasketRow::read(rows, r).Date);
    return dates;
}

QList<PriceInputRow> BuildPriceInputRows(const QueryResult& rows, const PriceMonths& months) {
    QList<PriceInputRow> grid;
    for (int r = 0; r + 1 < rows.rowCount(); ++r) {
        const BasketRow stored = BasketRow::read(rows, r);
        const QString code = stored.Code.toString();
        // Only the last grid row is compared, so rows of one code must be adjacent; a code that
        // comes back later starts a second grid row.
        if (grid.isEmpty() || grid.last().code != code)
            grid.append({code, stored.Desc.toString(), stored.ProdSN.toInt(), {}, {}});
        PriceInputRow& row = grid.last();
        const QDate date = toDate(stored.Date);
        const QVariant& price = stored.Value1;
        // There is no break after a match: when two columns show the same month, the price goes
        // into both.
        for (int m = 0; m < 3; ++m) {
            // Two invalid dates compare equal, so validity is tested before the month.
            if (!date.isValid() || date != months[m])
                continue;
            if (price.isNull() || price.toDouble() == 0) {
                row.price[m] = QVariant();
                continue;
            }
            row.price[m] = price.toDouble();
            row.flag[m] = stored.Value1_Flag.toString();
        }
    }
    return grid;
}
