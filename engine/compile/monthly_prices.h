#pragma once

#include "engine/compile/price_chain.h"
#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>

// One monthly price row: one outlet, code, month, flag and weight row with the
// average price of that group.
struct MonthlyPriceRow {
    int estSN = 0;
    QString area;  // the argument, the outlet's area or its region
    QString code;
    bool isProd = false;
    QString month;  // "yyyy-MM"; empty for a product without any price
    ChainCell weight;
    ChainCell share;
    ChainCell avgPrice;  // Null for a product without any price
    QString desc;
    QString estID;
    QString estName;              // empty from GetProProdPrice
    std::optional<QString> flag;  // none for a product without any price
};

using MonthlyPriceRows = std::vector<MonthlyPriceRow>;

// The monthly price queries the builders take their prices from. Active outlets,
// products not excluded from imputation; prices grouped by month on both kinds. With
// months given, only the prices of those months are read (the condition sits in the
// join, so a product without a price in them still has its row). Rows come ordered by
// outlet (by region first for GetLocProdPrice), code, month, then flag: a missing flag
// first, "Actual" before "Imputed".
class MonthlyPrices : public virtual EngineCore {
public:
    // SICcode "all" (any case) for every area, else one area code.
    MonthlyPriceRows GetEstProdPrice(const QString& SICcode, const QList<QDate>& months = {}) const;
    // ProdCode "all" (any case) for every product, else the beginning of the codes.
    MonthlyPriceRows GetProProdPrice(const QString& ProdCode, const QList<QDate>& months = {}) const;

protected:
    // Every region; arrMonths the base, previous and current month.
    MonthlyPriceRows GetLocProdPrice(const QString& LocCode, const QList<QDate>& arrMonths) const;

private:
    struct Selection;
    MonthlyPriceRows readMonthlyPrices(const Selection& selection, const QList<QDate>& months) const;
};
