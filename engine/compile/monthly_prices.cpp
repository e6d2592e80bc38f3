#include "engine/compile/monthly_prices.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kYieldBatch = 512;

bool isAll(const QString& text) { return text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; }

// Texts of one read, each kept once: equal codes, descriptions and outlet texts share
// one QString, and a code's bytes stay put for the keys that point to them.
class TextPool {
public:
    const QString& text(std::string_view bytes, bool isNull = false) {
        if (isNull)
            return null_;
        const auto it = texts_.find(bytes);
        if (it != texts_.end())
            return it->second;
        const std::string& kept = bytes_.emplace_back(bytes);
        return texts_
            .emplace(std::string_view(kept), kept.empty() ? QString(QLatin1String(""))
                                                          : QString::fromUtf8(kept.data(), qsizetype(kept.size())))
            .first->second;
    }
    // The kept bytes of a text handed out before.
    std::string_view bytes(std::string_view text) const { return texts_.find(text)->first; }

private:
    QString null_;
    std::deque<std::string> bytes_;
    std::unordered_map<std::string_view, QString> texts_;
};

// An outlet and code, the key by which prices meet items.
struct ItemKey {
    int estSN;
    std::string_view code;
    bool operator==(const ItemKey& o) const { return estSN == o.estSN && code == o.code; }
};
struct ItemKeyHash {
    size_t operator()(const ItemKey& k) const {
        return std::hash<std::string_view>()(k.code) ^ (size_t(k.estSN) * 0x9e3779b97f4a7c15ULL);
    }
};

// One price observation of a key.
struct Observation {
    int key;
    int month;  // year * 12 + month - 1
    int flag;   // index into the read's flag texts; 0 for a missing flag
    bool hasValue;
    double value;
};

// The month number of a stored date: "yyyy-mm-dd..." on both kinds (the PostgreSQL
// session speaks ISO dates).
int monthOf(std::string_view t) {
    auto digits = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n && i < t.size(); ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    return digits(0, 4) * 12 + digits(5, 2) - 1;
}

// One month and flag of a key, with its average.
struct MonthGroup {
    int month;
    int flag;
    double sum = 0;
    int count = 0;
};

}  // namespace

QString MonthlyPriceRow::month() const {
    if (month_ < 0)
        return {};
    // The few months of a read share their texts.
    static thread_local QHash<int, QString> texts;
    auto it = texts.constFind(month_);
    if (it == texts.cend())
        it = texts.insert(month_, QStringLiteral("%1-%2")
                                      .arg(month_ / 12, 4, 10, QLatin1Char('0'))
                                      .arg(month_ % 12 + 1, 2, 10, QLatin1Char('0')));
    return *it;
}

// Assembles monthly price rows from two set reads rather than one grouped join: the
// outlets' weighted items in the order the builders need, and the price observations
// of the months asked for, averaged here by month and flag. On a national register
// this reads the prices once, as a plain select does.
class MonthlyPriceReader {
public:
    struct Selection {
        QString areaColumn;  // empty: the argument's text goes into field 1
        QString areaText;
        QString condition;   // extra WHERE condition, bound values below
        QVariantList params;
        bool byRegion = false;     // ordered by region first; blank regions read "UNKOWN"
        bool onlyPriced = false;   // items without a price row in the months give no row
        bool withEstName = true;
        bool yieldPerBatch = false;
    };

    MonthlyPriceReader(const EngineCore& core, QSqlDatabase db, const Selection& s) : core_(core), db_(db), s_(s) {}

    MonthlyPriceRows read(const QList<QDate>& months) {
        readItems();
        readPrices(months);
        return assemble();
    }

private:
    void maybeYield() {
        if (s_.yieldPerBatch && count_++ % kYieldBatch == 0)
            core_.host().yield();
    }

    // The active outlets' items not excluded, one row per weight row.
    void readItems() {
        const SqlDialect& d = core_.dialect();
        const QString area = s_.areaColumn.isEmpty() ? QStringLiteral("NULL") : s_.areaColumn;
        const QString order =
            s_.byRegion ? QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %2, %3, e.EstSN")
                              .arg(area, d.byteOrder(area), d.byteOrder(QStringLiteral("p.[Code]")))
                        : QStringLiteral("e.EstSN, %1").arg(d.byteOrder(QStringLiteral("p.[Code]")));
        const QString text =
            QStringLiteral("SELECT e.EstSN, p.[Code], p.IsProd, w.Weight, w.Share, p.[Desc], %1, e.EstID, e.EstName "
                           "FROM tblEst e "
                           "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                           "INNER JOIN tblProdWeight w ON p.[Code] = w.[Code] AND p.EstSN = w.EstSN "
                           "WHERE e.EstStatus = 5 AND p.Excl_imputation = FALSE%2 "
                           "ORDER BY %3, w.Weight, w.Share")
                .arg(area, s_.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + s_.condition, order);
        auto cell = [](const NativeRow& r, int c) { return r.isNull(c) ? ChainCell::null() : ChainCell(r.toDouble(c)); };
        const QString unknown = QStringLiteral("UNKOWN");
        nativeRead(db_, d, SqlStatement(text, s_.params), [&](const NativeRow& r) {
            maybeYield();
            const int estSN = int(r.toInt(0));
            const std::string_view code = r.text(1);
            const ChainCell weight = cell(r, 3), share = cell(r, 4);
            const bool sameKey = !items_.empty() && items_.back().estSN == estSN && lastCode_ == code;
            // Weight rows alike in weight and share form one group, as in a grouped join.
            if (sameKey && items_.back().weight == weight && items_.back().share == share)
                return;
            MonthlyItem item;
            item.estSN = estSN;
            item.isProd = r.toBool(2);
            item.weight = weight;
            item.share = share;
            item.code = pool_.text(code, r.isNull(1));
            item.desc = pool_.text(r.text(5), r.isNull(5));
            if (s_.areaColumn.isEmpty()) {
                item.area = s_.areaText;
            } else {
                const std::string_view a = r.text(6);
                const bool blank = !r.isNull(6) && a.find_first_not_of(' ') == std::string_view::npos;
                item.area = s_.byRegion && blank ? unknown : pool_.text(a, r.isNull(6));
            }
            item.estID = pool_.text(r.text(7), r.isNull(7));
            if (s_.withEstName)
                item.estName = pool_.text(r.text(8), r.isNull(8));
            if (!sameKey) {
                lastCode_ = r.isNull(1) ? std::string_view() : pool_.bytes(code);
                lastKey_ = keys_.emplace(ItemKey{estSN, lastCode_}, int(keys_.size())).first->second;
            }
            itemKeys_.push_back(lastKey_);
            items_.push_back(std::move(item));
        });
    }

    // The prices of the months asked for (every month when none is given), kept for the
    // items read.
    void readPrices(const QList<QDate>& months) {
        QStringList ranges;
        QVariantList params;
        QList<QDate> firstDays;
        for (const QDate& m : months) {
            const QDate first(m.year(), m.month(), 1);
            if (firstDays.contains(first))
                continue;
            firstDays << first;
            ranges << QStringLiteral("([Date] >= ? AND [Date] < ?)");
            params << first << first.addMonths(1);
        }
        flags_.push_back(std::nullopt);
        std::unordered_map<std::string, int> flagIds;
        nativeRead(db_, core_.dialect(),
                   SqlStatement(QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice") +
                                    (ranges.isEmpty() ? QString()
                                                      : QStringLiteral(" WHERE ") + ranges.join(QStringLiteral(" OR "))),
                                params),
                   [&](const NativeRow& r) {
                       maybeYield();
                       const auto key = keys_.find(ItemKey{int(r.toInt(0)), r.text(1)});
                       if (key == keys_.end() || r.isNull(2))
                           return;
                       int flag = 0;
                       if (!r.isNull(4)) {
                           const std::string_view f = r.text(4);
                           auto it = flagIds.find(std::string(f));
                           if (it == flagIds.end()) {
                               flags_.push_back(QString::fromUtf8(f.data(), qsizetype(f.size())));
                               it = flagIds.emplace(std::string(f), int(flags_.size()) - 1).first;
                           }
                           flag = it->second;
                       }
                       observations_.push_back({key->second, monthOf(r.text(2)), flag, !r.isNull(3), r.toDouble(3)});
                   });
    }

    MonthlyPriceRows assemble() {
        // A missing flag first, then the flags in text order ("", "Actual", "Imputed").
        std::vector<int> flagRank(flags_.size());
        {
            std::vector<int> order(flags_.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::sort(order.begin() + 1, order.end(), [&](int a, int b) { return *flags_[size_t(a)] < *flags_[size_t(b)]; });
            for (size_t i = 0; i < order.size(); ++i)
                flagRank[size_t(order[i])] = int(i);
        }
        // Observations by key (a counting sort), then each key's by month and flag.
        const size_t keys = keys_.size();
        std::vector<int> start(keys + 1, 0);
        for (const Observation& o : observations_)
            ++start[size_t(o.key) + 1];
        for (size_t k = 0; k < keys; ++k)
            start[k + 1] += start[k];
        std::vector<Observation> sorted(observations_.size());
        {
            std::vector<int> next(start.begin(), start.end() - 1);
            for (const Observation& o : observations_)
                sorted[size_t(next[size_t(o.key)]++)] = o;
        }
        std::vector<Observation>().swap(observations_);

        MonthlyPriceRows out;
        out.shared_->flags = std::move(flags_);
        const std::deque<std::optional<QString>>& flags = out.shared_->flags;
        out.rows_.reserve(sorted.size() + items_.size() / 4);
        std::vector<MonthGroup> groups;
        int groupsOf = -1;
        for (size_t i = 0; i < items_.size(); ++i) {
            const int key = itemKeys_[i];
            if (key != groupsOf) {
                groupsOf = key;
                groups.clear();
                auto first = sorted.begin() + start[size_t(key)], last = sorted.begin() + start[size_t(key) + 1];
                std::sort(first, last, [&](const Observation& a, const Observation& b) {
                    return a.month != b.month ? a.month < b.month : flagRank[size_t(a.flag)] < flagRank[size_t(b.flag)];
                });
                for (auto o = first; o != last; ++o) {
                    if (groups.empty() || groups.back().month != o->month || groups.back().flag != o->flag)
                        groups.push_back({o->month, o->flag});
                    if (o->hasValue) {  // AVG passes over nulls
                        groups.back().sum += o->value;
                        ++groups.back().count;
                    }
                }
            }
            if (groups.empty() && s_.onlyPriced)
                continue;
            const MonthlyItem* item = &out.shared_->items.emplace_back(std::move(items_[i]));
            if (groups.empty()) {
                out.rows_.emplace_back(item, -1, &flags[0], ChainCell::null());
                continue;
            }
            for (const MonthGroup& g : groups)
                out.rows_.emplace_back(item, g.month, &flags[size_t(g.flag)],
                                       g.count ? ChainCell(g.sum / g.count) : ChainCell::null());
        }
        out.rows_.shrink_to_fit();
        return out;
    }

    const EngineCore& core_;
    QSqlDatabase db_;
    const Selection& s_;
    int count_ = 0;
    TextPool pool_;
    std::string_view lastCode_;
    int lastKey_ = -1;
    std::unordered_map<ItemKey, int, ItemKeyHash> keys_;
    std::vector<MonthlyItem> items_;
    std::vector<int> itemKeys_;
    std::deque<std::optional<QString>> flags_;
    std::vector<Observation> observations_;
};

MonthlyPriceRows MonthlyPrices::GetEstProdPrice(const QString& SICcode, const QList<QDate>& months) const {
    return guarded("GetEstProdPrice", [&] {
        MonthlyPriceReader::Selection s;
        s.areaText = SICcode;
        s.yieldPerBatch = true;
        if (!isAll(SICcode)) {
            s.condition = QStringLiteral("e.EstSICcode = ?");
            s.params << SICcode;
        }
        return MonthlyPriceReader(*this, connection(), s).read(months);
    });
}

MonthlyPriceRows MonthlyPrices::GetProProdPrice(const QString& ProdCode, const QList<QDate>& months) const {
    return guarded("GetProProdPrice", [&] {
        MonthlyPriceReader::Selection s;
        s.areaColumn = QStringLiteral("e.EstSICcode");
        s.withEstName = false;
        if (!isAll(ProdCode)) {
            // A prefix match without LIKE, so that "_" and "%" in codes stay plain characters.
            s.condition = QStringLiteral("substr(p.[Code], 1, ?) = ?");
            s.params << int(ProdCode.size()) << ProdCode;
        }
        return MonthlyPriceReader(*this, connection(), s).read(months);
    });
}

namespace {
MonthlyPriceReader::Selection regionSelection() {
    MonthlyPriceReader::Selection s;
    s.areaColumn = QStringLiteral("e.GeographicCode");
    s.byRegion = true;
    s.onlyPriced = true;
    return s;
}
}  // namespace

MonthlyPriceRows MonthlyPrices::GetLocProdPrice(const QString&, const QList<QDate>& arrMonths) const {
    return guarded("GetLocProdPrice", [&] {
        const MonthlyPriceReader::Selection s = regionSelection();
        return MonthlyPriceReader(*this, connection(), s).read(arrMonths);
    });
}

bool MonthlyPrices::HasLocPriceRows(const QList<QDate>& arrMonths) const {
    return guarded("GetLocProdPrice", [&] {
        QStringList ranges;
        QVariantList params;
        for (const QDate& m : arrMonths) {
            const QDate first(m.year(), m.month(), 1);
            ranges << QStringLiteral("(pr.[Date] >= ? AND pr.[Date] < ?)");
            params << first << first.addMonths(1);
        }
        return readValue({QStringLiteral("SELECT 1 FROM tblEst e "
                                         "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                                         "INNER JOIN tblProdWeight w ON p.[Code] = w.[Code] AND p.EstSN = w.EstSN "
                                         "INNER JOIN tblPrice pr ON p.[Code] = pr.[Code] AND p.EstSN = pr.EstSN "
                                         "WHERE e.EstStatus = 5 AND p.Excl_imputation = FALSE AND (%1) LIMIT 1")
                              .arg(ranges.join(QStringLiteral(" OR "))),
                          params})
            .isValid();
    });
}
