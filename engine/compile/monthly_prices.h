#pragma once

#include "engine/compile/price_chain.h"
#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>
#include <deque>
#include <memory>

// What the monthly price rows of one outlet share.
struct MonthlyOutlet {
    QString area;  // the argument, the outlet's area or its region
    QString estID;
    QString estName;  // empty from GetProProdPrice
};

// What the monthly price rows of one item and weight row share. Texts equal within one
// read share one copy.
struct MonthlyItem {
    int estSN = 0;
    bool isProd = false;
    const MonthlyOutlet* outlet = nullptr;
    const QString* code = nullptr;  // kept by the read's pool of texts
    const QString* desc = nullptr;
    ChainCell weight;
    ChainCell share;
};

// One monthly price row: one outlet, code, month, flag and weight row with the
// average price of that group. A compact row: the item's texts are held once.
class MonthlyPriceRow {
public:
    MonthlyPriceRow(const MonthlyItem* item, int month, FlagText flag, ChainCell avgPrice)
        : item_(item), flag_(flag), avg_(avgPrice.value), month_(month), avgKind_(avgPrice.kind) {}

    int estSN() const { return item_->estSN; }
    const QString& area() const { return item_->outlet->area; }
    const QString& code() const { return *item_->code; }
    bool isProd() const { return item_->isProd; }
    const QString& desc() const { return *item_->desc; }
    const QString& estID() const { return item_->outlet->estID; }
    const QString& estName() const { return item_->outlet->estName; }
    const ChainCell& weight() const { return item_->weight; }
    const ChainCell& share() const { return item_->share; }
    // year * 12 + month - 1; -1 for a product without any price
    int monthNumber() const { return month_; }
    // "yyyy-MM"; empty for a product without any price
    QString month() const;
    // Null for a product without any price
    ChainCell avgPrice() const {
        ChainCell c;
        c.kind = avgKind_;
        c.value = avg_;
        return c;
    }
    FlagText flag() const { return flag_; }  // none for a product without any price

private:
    const MonthlyItem* item_;
    FlagText flag_;
    double avg_;
    int month_;
    ChainCell::Kind avgKind_;
};

// The rows of one monthly price query, with the items and outlets they point to.
class MonthlyPriceRows {
public:
    using const_iterator = std::vector<MonthlyPriceRow>::const_iterator;
    bool empty() const { return rows_.empty(); }
    size_t size() const { return rows_.size(); }
    const MonthlyPriceRow& operator[](size_t i) const { return rows_[i]; }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    // How many outlet-and-code pairs the rows hold, and how many outlets: what the
    // builders make a row of each.
    size_t keyCount() const { return keys_; }
    size_t outletCount() const { return shared_->outlets.size(); }

private:
    friend class MonthlyPriceReader;
    struct Shared {
        std::deque<QString> texts;  // each text of the read once
        std::deque<MonthlyOutlet> outlets;
        std::vector<MonthlyItem> items;  // one block: freed whole when the rows go
    };
    std::unique_ptr<Shared> shared_ = std::make_unique<Shared>();
    std::vector<MonthlyPriceRow> rows_;
    size_t keys_ = 0;
};

// The monthly price queries the builders take their prices from. Active outlets,
// products not excluded from imputation; prices grouped by month on both kinds. With
// months given, only the prices of those months are read. By outlet and by product the
// month condition sits in the join, so an item without a price in them still has its
// row; by region only items with a price row in the months have rows, as its
// statement narrows them. Rows come ordered by outlet (by region first for
// GetLocProdPrice), code, month, then flag: a missing flag first, "Actual" before
// "Imputed". Codes and regions are ordered by their bytes on both kinds.
class MonthlyPrices : public virtual EngineCore {
public:
    // SICcode "all" (any case) for every area, else one area code.
    MonthlyPriceRows GetEstProdPrice(const QString& SICcode, const QList<QDate>& months = {}) const;
    // ProdCode "all" (any case) for every product, else the beginning of the codes.
    MonthlyPriceRows GetProProdPrice(const QString& ProdCode, const QList<QDate>& months = {}) const;

protected:
    // Every region; arrMonths the base, previous and current month. A blank region is
    // "UNKOWN" in the rows but sorts as it is stored (blank first); a null one first of all.
    MonthlyPriceRows GetLocProdPrice(const QString& LocCode, const QList<QDate>& arrMonths) const;
    // Whether the months hold any price row of a compiled item (an active outlet's product
    // or variety with a weight row), read without the rows: without one, no method has
    // anything to compile.
    bool HasPriceRows(const QList<QDate>& arrMonths) const;
};
