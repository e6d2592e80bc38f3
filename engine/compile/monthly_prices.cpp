#include "engine/compile/monthly_prices.h"

#include "engine/store/engine_host.h"
#include "engine/store/read_place.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kYieldBatch = 512;

bool isAll(const QString& text) { return text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; }

// Texts of one read, each kept once: equal codes and descriptions share one QString,
// kept in the rows' own store, and a code's bytes stay put for the keys that point to them.
class TextPool {
public:
    explicit TextPool(std::deque<QString>& store) : store_(store) {}
    const QString& text(std::string_view bytes, bool isNull = false) {
        if (isNull)
            return null_;
        const auto it = texts_.find(bytes);
        if (it != texts_.end())
            return *it->second;
        const std::string& kept = bytes_.emplace_back(bytes);
        const QString& text = store_.emplace_back(
            kept.empty() ? QString(QLatin1String("")) : QString::fromUtf8(kept.data(), qsizetype(kept.size())));
        texts_.emplace(std::string_view(kept), &text);
        return text;
    }
    // The bytes of a text, kept for the read.
    std::string_view kept(std::string_view bytes) {
        text(bytes);
        return texts_.find(bytes)->first;
    }
    // The bytes of a text handed out before.
    std::string_view bytesOf(const QString* text) {
        if (bytesOf_.empty())
            for (const auto& [bytes, t] : texts_)
                bytesOf_.emplace(t, bytes);
        const auto it = bytesOf_.find(text);
        return it == bytesOf_.end() ? std::string_view() : it->second;
    }

private:
    inline static const QString null_;
    std::deque<QString>& store_;
    std::deque<std::string> bytes_;
    std::unordered_map<std::string_view, const QString*> texts_;
    std::unordered_map<const QString*, std::string_view> bytesOf_;
};

// One price observation of an outlet and code (its key).
struct Observation {
    double value;
    int key;
    quint16 month;  // year * 12 + month - 1
    quint16 flag;   // index into the read's flags, the top bit set when the price is not Null
};
constexpr quint16 kHasValue = 0x8000;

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
// outlets' weighted items, put in the order the builders need, and the price observations
// of the months asked for, averaged here by month and flag. On a national register
// this reads the prices once, as a plain select does. Both reads go through the
// database's C library; the rows hold each text once.
class MonthlyPriceReader {
public:
    struct Selection {
        QString areaColumn;  // empty: the argument's text goes into field 1
        QString areaText;
        QString condition;  // extra WHERE condition, bound values below
        QVariantList params;
        bool byRegion = false;    // ordered by region first; blank regions read "UNKOWN"
        bool onlyPriced = false;  // items without a price row in the months give no row
        bool withEstName = true;
        bool inTransaction = false;  // the run's transaction is open: the reads must see its writes
    };

    MonthlyPriceReader(const EngineCore& core, QSqlDatabase db, const Selection& s) : core_(core), db_(db), s_(s) {}

    MonthlyPriceRows read(const QList<QDate>& months) {
        EngineHost& host = core_.host();
        // The items and the prices come at once, each on a side connection of its own where
        // one is to be had; the prices wait as read until the items give them their keys. An
        // error of the items goes first, as when they are read first.
        ReadPlace(db_, core_.dialect(), s_.inTransaction, host)
            .run(kYieldBatch, ReadPlace::Rows::Native,
                 {[&](const ReadOn& on) { readItems(on); }, [&](const ReadOn& on) { readRawPrices(months, on); }},
                 [] { return false; });
        // The rows are put together beside the event loop: it needs no database.
        whileStepping(host, [this] {
            keyRawPrices();
            assemble();
        });
        return std::move(out_);
    }

private:
    std::vector<MonthlyItem>& items() { return out_.shared_->items; }

    // The active outlets' items not excluded, one per weight row, read on on; each row
    // a step.
    void readItems(const ReadOn& on) {
        const QString area = s_.areaColumn.isEmpty() ? QStringLiteral("NULL") : s_.areaColumn;
        // Read in whatever order the database finds fastest, ordered here (see settleItems).
        const QString text =
            QStringLiteral("SELECT e.EstSN, p.[Code], p.IsProd, w.Weight, w.Share, p.[Desc], %1, e.EstID, e.EstName "
                           "FROM tblEst e "
                           "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                           "INNER JOIN tblProdWeight w ON p.[Code] = w.[Code] AND p.EstSN = w.EstSN "
                           "WHERE e.EstStatus = 5 AND p.Excl_imputation = FALSE%2")
                .arg(area, s_.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + s_.condition);
        auto cell = [](const NativeRow& r, int c) {
            return r.isNull(c) ? ChainCell::null() : ChainCell(r.toDouble(c));
        };
        auto item = [&](const NativeRow& r) {
            on.step();
            MonthlyItem& item = items().emplace_back();
            item.estSN = int(r.toInt(0));
            item.isProd = r.toBool(2);
            item.weight = cell(r, 3);
            item.share = cell(r, 4);
            item.code = &pool_.text(r.text(1), r.isNull(1));
            item.desc = &pool_.text(r.text(5), r.isNull(5));
            item.outlet = &outlet(r);
        };
        const SqlStatement statement(text, s_.params);
        on.read(statement, item);
        settleItems();
        keyOrder_.resize(codes_.size());
        for (size_t k = 0; k < keyOrder_.size(); ++k)
            keyOrder_[k] = int(k);
        if (s_.byRegion)
            orderByRegion();
    }

    // The items by outlet and code (the codes by their bytes), and one outlet's and code's
    // weight rows in weight and share order, as the database orders them (a Null first on
    // SQLite, last on PostgreSQL); rows alike in weight and share form one group, as in a
    // grouped join. Each outlet and code becomes a key.
    void settleItems() {
        std::vector<MonthlyItem>& all = items();
        const bool nullsFirst = core_.dialect().kind() == SqlDialect::Kind::SQLite;
        auto before = [&](const ChainCell& a, const ChainCell& b) {
            if (a.isNull() || b.isNull())
                return a.isNull() != b.isNull() && a.isNull() == nullsFirst;
            return a.value < b.value;
        };
        std::sort(all.begin(), all.end(), [&](const MonthlyItem& a, const MonthlyItem& b) {
            if (a.estSN != b.estSN)
                return a.estSN < b.estSN;
            if (a.code != b.code)  // equal texts share one pooled copy
                return byteOrderLess(*a.code, *b.code);
            return a.weight == b.weight ? before(a.share, b.share) : before(a.weight, b.weight);
        });
        all.erase(std::unique(all.begin(), all.end(),
                              [](const MonthlyItem& a, const MonthlyItem& b) {
                                  return a.estSN == b.estSN && a.code == b.code && a.weight == b.weight &&
                                         a.share == b.share;
                              }),
                  all.end());
        for (size_t i = 0; i < all.size(); ++i) {
            if (i == 0 || all[i].estSN != all[i - 1].estSN || all[i].code != all[i - 1].code) {
                codes_.push_back({all[i].estSN, pool_.bytesOf(all[i].code), int(codes_.size())});
                keyFirst_.push_back(int(i));
            }
        }
        keyFirst_.push_back(int(all.size()));
    }

    // By region: a null region first, then regions, then codes, by their bytes as
    // stored (a blank region, which reads "UNKOWN", sorts as blank), then outlets.
    void orderByRegion() {
        // Each region and code once, ranked by its bytes; then the keys by their ranks.
        auto ranks = [](std::vector<std::string_view> texts) {
            std::sort(texts.begin(), texts.end());
            texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
            return texts;
        };
        std::vector<std::string_view> regions, codes;
        for (const auto& [estSN, region] : regions_)
            regions.push_back(region.bytes);
        for (const CodeKey& k : codes_)
            codes.push_back(k.code);
        regions = ranks(std::move(regions));
        codes = ranks(std::move(codes));
        auto rankOf = [](const std::vector<std::string_view>& ranked, std::string_view text) {
            return int(std::lower_bound(ranked.begin(), ranked.end(), text) - ranked.begin());
        };
        struct Rank {
            int region, code, estSN;  // a null region ranks -1, first of all
        };
        std::vector<Rank> rank(codes_.size());
        for (size_t k = 0; k < codes_.size(); ++k) {
            const RegionBytes& region = regions_.at(codes_[k].estSN);
            rank[k] = {region.null ? -1 : rankOf(regions, region.bytes), rankOf(codes, codes_[k].code),
                       codes_[k].estSN};
        }
        std::stable_sort(keyOrder_.begin(), keyOrder_.end(), [&](int a, int b) {
            const Rank &ra = rank[size_t(a)], &rb = rank[size_t(b)];
            return std::tie(ra.region, ra.code, ra.estSN) < std::tie(rb.region, rb.code, rb.estSN);
        });
    }

    // An outlet's texts, made once per outlet.
    const MonthlyOutlet& outlet(const NativeRow& r) {
        const int estSN = int(r.toInt(0));
        if (lastOutlet_ && lastOutletSN_ == estSN)
            return *lastOutlet_;
        auto it = outlets_.find(estSN);
        if (it == outlets_.end()) {
            MonthlyOutlet& o = out_.shared_->outlets.emplace_back();
            if (s_.areaColumn.isEmpty()) {
                o.area = s_.areaText;
            } else {
                const std::string_view a = r.text(6);
                const bool blank = !r.isNull(6) && a.find_first_not_of(' ') == std::string_view::npos;
                o.area = s_.byRegion && blank ? QStringLiteral("UNKOWN") : pool_.text(a, r.isNull(6));
            }
            regions_[estSN] = {r.isNull(6), r.isNull(6) ? std::string_view() : pool_.kept(r.text(6))};
            o.estID = pool_.text(r.text(7), r.isNull(7));
            if (s_.withEstName)
                o.estName = pool_.text(r.text(8), r.isNull(8));
            it = outlets_.emplace(estSN, &o).first;
        }
        lastOutletSN_ = estSN;
        lastOutlet_ = it->second;
        return *it->second;
    }

    // The key of an outlet and code, or -1 when no item of it was read. The keys of one
    // outlet are found by a binary search among its codes; price rows of one outlet
    // mostly come together.
    int keyOf(int estSN, std::string_view code) {
        if (estSN != lookupSN_) {
            if (outletCodes_.empty() && !codes_.empty()) {
                std::sort(codes_.begin(), codes_.end(), [](const CodeKey& a, const CodeKey& b) {
                    return a.estSN != b.estSN ? a.estSN < b.estSN : a.code < b.code;
                });
                for (size_t i = 0; i < codes_.size();) {
                    size_t j = i;
                    while (j < codes_.size() && codes_[j].estSN == codes_[i].estSN)
                        ++j;
                    outletCodes_.emplace(codes_[i].estSN, std::pair<int, int>(int(i), int(j)));
                    i = j;
                }
            }
            const auto it = outletCodes_.find(estSN);
            lookupSN_ = estSN;
            lookupRange_ = it == outletCodes_.end() ? std::pair<int, int>(0, 0) : it->second;
        }
        const auto first = codes_.begin() + lookupRange_.first, last = codes_.begin() + lookupRange_.second;
        const auto at =
            std::lower_bound(first, last, code, [](const CodeKey& k, std::string_view c) { return k.code < c; });
        return at != last && at->code == code ? at->key : -1;
    }

    // The number of a flag text; 0 for a missing flag.
    int flagOf(const NativeRow& r, int column) {
        if (r.isNull(column))
            return 0;
        const std::string_view f = r.text(column);
        for (size_t i = 1; i < flagBytes_.size(); ++i)
            if (flagBytes_[i] == f)
                return int(i);
        if (flagBytes_.size() >= kHasValue)
            throw AppError(ErrorNumber::General, QStringLiteral("Too many different price flags."));
        flagBytes_.emplace_back(f);
        flags_.emplace_back(QString::fromUtf8(f.data(), qsizetype(f.size())));
        return int(flags_.size()) - 1;
    }

    // The prices of the months asked for (every month when none is given), read on on;
    // each row a step.
    void readRawPrices(const QList<QDate>& months, const ReadOn& on) {
        // One range of dates per run of consecutive months, read one after the other:
        // each range is one walk of the date index, with no set of row numbers to keep.
        QList<QDate> firstDays;
        for (const QDate& m : months)
            firstDays << QDate(m.year(), m.month(), 1);
        std::sort(firstDays.begin(), firstDays.end());
        firstDays.erase(std::unique(firstDays.begin(), firstDays.end()), firstDays.end());
        const QString select = QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice");
        QStringList parts;
        QVariantList params;
        for (qsizetype i = 0; i < firstDays.size();) {
            qsizetype j = i + 1;
            while (j < firstDays.size() && firstDays[j] == firstDays[j - 1].addMonths(1))
                ++j;
            parts << select + QStringLiteral(" WHERE [Date] >= ? AND [Date] < ?");
            params << firstDays[i] << firstDays[j - 1].addMonths(1);
            i = j;
        }
        std::unordered_map<std::string_view, int> codeNumbers;
        on.read(SqlStatement(parts.isEmpty() ? select : parts.join(QStringLiteral(" UNION ALL ")), params),
                [&](const NativeRow& r) {
                    on.step();
                    if (r.isNull(2))
                        return;
                    const std::string_view code = r.text(1);
                    auto number = codeNumbers.find(code);
                    if (number == codeNumbers.end()) {
                        const std::string& kept = rawCodes_.emplace_back(code);
                        number = codeNumbers.emplace(std::string_view(kept), int(rawCodes_.size()) - 1).first;
                    }
                    const bool hasValue = !r.isNull(3);
                    rawPrices_.push_back({hasValue ? r.toDouble(3) : 0.0, int(r.toInt(0)), number->second,
                                          quint16(monthOf(r.text(2))),
                                          quint16(flagOf(r, 4) | (hasValue ? kHasValue : 0))});
                });
    }

    // The prices read, kept for the items read, in the order read.
    void keyRawPrices() {
        // Each block of the rows read goes as its rows are kept: the two never add up.
        for (; !rawPrices_.empty(); rawPrices_.pop_front()) {
            const RawPrice& p = rawPrices_.front();
            const int key = keyOf(p.estSN, rawCodes_[size_t(p.code)]);
            if (key >= 0)
                observations_.push_back({p.value, key, p.month, p.flag});
        }
        std::deque<std::string>().swap(rawCodes_);
    }

    void assemble() {
        // A missing flag first, then the flags in the order of their bytes ("", "Actual", "Imputed").
        std::vector<int> flagRank(flags_.size());
        {
            std::vector<int> order(flags_.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::sort(order.begin() + 1, order.end(),
                      [&](int a, int b) { return flagBytes_[size_t(a)] < flagBytes_[size_t(b)]; });
            for (size_t i = 0; i < order.size(); ++i)
                flagRank[size_t(order[i])] = int(i);
        }
        // Observations by key (a counting sort), then each key's by month and flag.
        const size_t keys = codes_.size();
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
        std::deque<Observation>().swap(observations_);

        std::vector<MonthlyPriceRow>& rows = out_.rows_;
        rows.reserve(sorted.size() + items().size() / 4);
        std::vector<MonthGroup> groups;
        const std::vector<MonthlyItem>& all = items();
        for (const int key : keyOrder_) {
            const size_t before = rows.size();
            groups.clear();
            const auto first = sorted.begin() + start[size_t(key)], last = sorted.begin() + start[size_t(key) + 1];
            auto flagOfObservation = [](const Observation& o) { return int(o.flag & ~kHasValue); };
            std::sort(first, last, [&](const Observation& a, const Observation& b) {
                return a.month != b.month
                           ? a.month < b.month
                           : flagRank[size_t(flagOfObservation(a))] < flagRank[size_t(flagOfObservation(b))];
            });
            for (auto o = first; o != last; ++o) {
                const int flag = flagOfObservation(*o);
                if (groups.empty() || groups.back().month != o->month || groups.back().flag != flag)
                    groups.push_back({o->month, flag});
                if (o->flag & kHasValue) {  // AVG passes over nulls
                    groups.back().sum += o->value;
                    ++groups.back().count;
                }
            }
            for (int i = keyFirst_[size_t(key)]; i < keyFirst_[size_t(key) + 1]; ++i) {
                const MonthlyItem* item = &all[size_t(i)];
                if (groups.empty()) {
                    if (!s_.onlyPriced)
                        rows.emplace_back(item, -1, FlagText(), ChainCell::null());
                    continue;
                }
                for (const MonthGroup& g : groups)
                    rows.emplace_back(item, g.month, flags_[size_t(g.flag)],
                                      g.count ? ChainCell(g.sum / g.count) : ChainCell::null());
            }
            if (rows.size() > before)
                ++out_.keys_;
        }
    }

    const EngineCore& core_;
    QSqlDatabase db_;
    const Selection& s_;
    MonthlyPriceRows out_;
    TextPool pool_{out_.shared_->texts};

    struct CodeKey {
        int estSN;
        std::string_view code;
        int key;
    };
    std::vector<CodeKey> codes_;  // one per outlet and code (a key), in the order read; later by outlet and code
    std::vector<int> keyFirst_;   // the first item of each key, and the end of the last
    std::vector<int> keyOrder_;   // the keys in the order of the rows
    struct RegionBytes {
        bool null;
        std::string_view bytes;
    };
    std::unordered_map<int, RegionBytes> regions_;
    std::unordered_map<int, std::pair<int, int>> outletCodes_;
    int lookupSN_ = -1;
    std::pair<int, int> lookupRange_;

    std::unordered_map<int, const MonthlyOutlet*> outlets_;
    int lastOutletSN_ = 0;
    const MonthlyOutlet* lastOutlet_ = nullptr;

    std::vector<std::string> flagBytes_{std::string()};
    std::vector<FlagText> flags_{FlagText()};
    std::deque<Observation> observations_;
    struct RawPrice {
        double value;
        int estSN;
        int code;             // into rawCodes_
        quint16 month, flag;  // as in Observation
    };
    std::deque<RawPrice> rawPrices_;
    std::deque<std::string> rawCodes_;
};

MonthlyPriceRows MonthlyPrices::GetEstProdPrice(const QString& SICcode, const QList<QDate>& months) const {
    return guarded("GetEstProdPrice", [&] {
        MonthlyPriceReader::Selection s;
        s.areaText = SICcode;
        if (!isAll(SICcode)) {
            s.condition = QStringLiteral("e.EstSICcode = ?");
            s.params << SICcode;
        }
        s.inTransaction = inOpenTransaction();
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
        s.inTransaction = inOpenTransaction();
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
        MonthlyPriceReader::Selection s = regionSelection();
        s.inTransaction = inOpenTransaction();
        return MonthlyPriceReader(*this, connection(), s).read(arrMonths);
    });
}

bool MonthlyPrices::HasPriceRows(const QList<QDate>& arrMonths) const {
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
