#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class ProductQueries;

// The first steps of the cross-outlet price comparison: the tree list of priced
// products and varieties, and the year chooser.

// One row of the list: a product at outline level 0, a variety at level 1 under the
// product row above it.
struct ActiveProductRow {
    QVariant code;
    QVariant desc;
    bool isProd = false;

    int outlineLevel() const { return isProd ? 0 : 1; }
};

// The product flag as text ("True"/"False"), as the list grid's hidden column carries
// it, and that text read back.
QString productFlagText(bool isProd);
bool productFlagOfText(const QString& text);

// What a new list window shows: its rows, and the search text in its search box.
struct ActiveProductList {
    QString searchText;
    std::vector<ActiveProductRow> rows;
};

// ZOREngine.CrossOutletPriceCheck: the list for a new list window, by code: "Preparing
// data, please wait ..." then "Ready..." on the status line. With a search text only
// the descriptions that contain it. An empty list raises "No price quotation has been
// found in the database. " (source "CrossOutletPriceCheck, ZOREngine"); a failing read
// raises as it failed.
ActiveProductList CrossOutletPriceCheck(const ProductQueries& engine, const QString& strText = {});

// The year chooser's list: the 31 years from the year of the setting DefaultBaseDate
// ("MM/yyyy"), that year first; the year of today when the setting reads as no month.
struct YearChoice {
    QStringList years;
    QString year;  // shown in the box
};
YearChoice comparisonYears(const QString& defaultBaseDate, const QDate& today = QDate::currentDate());

// A typed year: a whole number from 1 to 9999, or nothing.
std::optional<int> readYear(const QString& text);
