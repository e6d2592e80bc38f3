#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

class QueryResult;

// The three months of a price input window, in their column order: base, previous and
// current.
using PriceMonths = std::array<QDate, 3>;

// modZORVMain.GetDateRange: the earliest date, the first day of the month before the
// latest, and the latest. At least one date.
PriceMonths GetDateRange(const QList<QDate>& dates);

// The months a price input window shows, each as the first day of its month: each given
// argument (a valid date); otherwise the base from the setting DefaultBaseDate, the
// previous month before and the current month from DefaultCurrDate, where those are set;
// otherwise the range of the outlet's price dates. A setting that is no month raises a
// type mismatch.
PriceMonths ChoosePriceMonths(const QList<QDate>& priceDates, const QString& defaultBase, const QString& defaultCurr,
                              const PriceMonths& arguments);

// The months of an outlet with products but no price rows: the first day of the month
// before the day 90 days before today, and the two months after it.
PriceMonths MonthsWithoutPrices(const QDate& today);

// One row of the price grid: a product or variety code with its price and flag in each
// month ("Imputed", "Actual" or empty; a price is invalid where the cell stays empty).
struct PriceInputRow {
    QString code;
    QString desc;
    int prodSN = 0;  // 0 on a variety row
    std::array<QVariant, 3> price;
    std::array<QString, 3> flag;
};

// The grid rows of GetProdAndPrice's rows (or GetProd's), one per code in their order;
// a price goes to the month whose date its row carries, and a 0 or Null price leaves the
// cell empty.
QList<PriceInputRow> BuildPriceInputRows(const QueryResult& rows, const PriceMonths& months);
// The dates of the rows, the closing spare row left out.
QList<QDate> PriceRowDates(const QueryResult& rows);
