#include "engine/weights/item_weight_distribution.h"

#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/late_progress.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"
#include "engine/weights/weight_batch_store.h"
#include "engine/weights/weight_writer.h"
#include "engine/zor_engine.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Items and outlets gone through between two turns of the event loop.
constexpr int kItemsPerTurn = 64;
constexpr int kOutletsPerTurn = 256;

const QString kSource = QStringLiteral("RedistributeItemWeights, modItemWeight");
const QString kReady = QStringLiteral("Ready...");  // the status line at every end of a run that began
const QString kSeedingFailed = QStringLiteral("Database is being used, operation can't continue!");

// The varieties of the product list by trimmed weights area, sorted by code, so that the
// varieties under an item are one range.
class VarietyIndex {
public:
    explicit VarietyIndex(const QueryResult& products) : products_(products) {
        const int records = products.isEmpty() ? 0 : products.rowCount() - 1;
        for (int r = 0; r < records; ++r) {
            const QString code = products.cell(r, 1).toString();
            if (code.isEmpty() || !ProductStore::IsValidTransCode(QString(code.back())))
                continue;
            byArea_[products.cell(r, 13).toString().trimmed()].push_back({code, r});
        }
        for (auto& list : byArea_)
            std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.code < b.code; });
    }

    // Product-list rows of the area's varieties whose code begins with the item's code,
    // in product-list order. Letter case counts, in the area as in the code.
    std::vector<int> under(const QString& item, const QString& area) const {
        std::vector<int> rows;
        const auto found = byArea_.constFind(area);
        if (found == byArea_.constEnd())
            return rows;
        const std::vector<Entry>& list = *found;
        auto it = std::lower_bound(list.begin(), list.end(), item,
                                   [](const Entry& e, const QString& c) { return e.code < c; });
        for (; it != list.end() && it->code.startsWith(item); ++it)
            rows.push_back(it->row);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    int estSN(int row) const { return products_.cell(row, 0).toInt(); }
    QString code(int row) const { return products_.cell(row, 1).toString(); }

private:
    struct Entry {
        QString code;
        int row;
    };
    const QueryResult& products_;
    QHash<QString, std::vector<Entry>> byArea_;
};

struct WeightRow {
    QString code;
    bool isProd;
    // An empty weight counts 0. Taken as empty, it would make its product's sum empty:
    // one database kind leaves such rows out of the read, the other would stop the run
    // half-way through the outlets. As 0, both kinds store the same whole result.
    double weight;
    QDate date;
};

// One outlet's products and varieties with the values pass 3 gives them.
struct OutletSums {
    std::vector<double> weight, share;
    double total = 0;
};

// A product weighs the sum of the varieties that follow it up to the next product; each
// of its k varieties has the share 1/k; a product's share is its weight over the total.
// Groups end with the outlet: varieties ahead of the outlet's first product count as one
// group of their own, where a plain counter would run on from the previous outlet's last
// product and give this outlet shares that depend on which outlet was read before it.
OutletSums sumOutlet(const std::vector<WeightRow>& rows) {
    OutletSums sums;
    const size_t n = rows.size();
    sums.weight.resize(n);
    sums.share.assign(n, 0.0);
    size_t groupStart = 0;
    auto closeGroup = [&](size_t end) {
        const size_t k = end - groupStart;
        for (size_t j = groupStart; j < end; ++j)
            sums.share[j] = 1.0 / double(k);
    };
    for (size_t i = 0; i < n; ++i) {
        if (!rows[i].isProd) {
            sums.weight[i] = rows[i].weight;
            continue;
        }
        closeGroup(i);
        double sum = 0;
        size_t j = i + 1;
        for (; j < n && !rows[j].isProd; ++j)
            sum += rows[j].weight;
        sums.weight[i] = sum;
        sums.total += sum;
        groupStart = i + 1;
    }
    closeGroup(n);
    if (sums.total != 0)
        for (size_t i = 0; i < n; ++i)
            if (rows[i].isProd)
                sums.share[i] = sums.weight[i] / sums.total;
    return sums;
}

// Pass 2 keeps its values until pass 3 has summed each outlet: an outlet that pass 3
// writes gets its rows written once, with their final values; the values of pass 2 are
// written as they are for an outlet that pass 3 leaves alone. The re-seed only empties
// the table: the rows the seed would hold are known from the register, and the seed's
// rows no pass writes are added at the end. The database ends as if the table had been
// re-seeded and pass 2 had written each value at once, with each row written once.
class Distribution {
public:
    Distribution(const EngineContext& context, EngineHost& host, const QDate& date)
        : engine_(context), host_(host), date_(date),
          writer_(context, [this](WeightWrite::Kind kind, const AppError& cause) { failed(kind, cause); }) {}

    // The product list of pass 2, read beside the event loop before the run's transaction
    // opens (the run writes no table it reads); pass 2's progress display opens when the
    // read takes a while. False when the user closed it meanwhile.
    bool readProducts() {
        host_.setCancel(false);
        std::optional<QueryResult> products = engine_.everyProdForWeightDistBeside([this] { late_.poke(); });
        if (!products)
            return false;
        products_ = std::move(*products);
        return true;
    }

    // On a server the product list is read on a connection of its own while the table is
    // emptied on the transaction's. On a file the reader would hold up the writer; there
    // the list is read before the transaction.
    bool readsWhileEmptying() const { return engine_.dialect().kind() == SqlDialect::Kind::PostgreSQL; }

    // The re-seed: the run writes every row itself, each once, into the emptied table
    // (ProductWeightStore::emptyProdWeightsForRun). False when it failed (said on the screen).
    bool empty(WeightRunOutcome& outcome) {
        try {
            engine_.emptyProdWeightsForRun();
        } catch (const AppError& e) {
            return seedingFailed(outcome, e);
        }
        return true;
    }

    // With no area to distribute over, the seed is all the run leaves.
    bool seedOnly(WeightRunOutcome& outcome) {
        try {
            engine_.seedProdWeights(date_);
        } catch (const AppError& e) {
            return seedingFailed(outcome, e);
        }
        return true;
    }

    // The emptying and the product list at once, inside the run's transaction. False when
    // the run ends here: cancelled, or the emptying failed (said on the screen).
    bool emptyReadingProducts(WeightRunOutcome& outcome) {
        host_.setCancel(false);
        bool emptyingFailed = false;
        std::optional<QueryResult> products;
        try {
            products = engine_.emptyingWhileReadingProducts([this] { late_.poke(); }, emptyingFailed);
        } catch (const AppError& e) {
            if (!emptyingFailed)
                throw;
            return seedingFailed(outcome, e);
        }
        if (!products)
            return cancelled(outcome);
        products_ = std::move(*products);
        return true;
    }

    // Pass 2. False when the run ends here (cancelled).
    bool itemsToVarieties(const QueryResult& areas, WeightRunOutcome& outcome) {
        const VarietyIndex varieties = whileStepping(host_, [this] { return VarietyIndex(products_); });
        progress_ = late_.take();
        for (int a = 0; a < areas.rowCount(); ++a) {
            if (host_.cancelRequested())
                return cancelled(outcome);
            const QueryResult items = engine_.GetItemWeight(areas.cell(a, 0).toString());
            if (items.isEmpty())
                continue;
            // An item without a weight, or with one below 0, ends the run: said, nothing changed.
            if (const QString refusal = itemWeightRefused(items); !refusal.isEmpty()) {
                progress_.reset();
                host_.showMessage(refusal);
                return stopped(outcome);
            }
            progress_->setRange(0, items.rowCount());
            // In the stored order, beside the event loop: where item codes overlap, the
            // later item's values stay. The display follows the item reached.
            std::atomic<int> reached{-1};
            int shown = -1;
            const bool whole = whileStepping(
                host_, kItemsPerTurn,
                [&](WorkSteps& steps) {
                    for (int i = 0; i < items.rowCount() && !steps.stopped(); ++i) {
                        distributeItem(items, i, varieties);
                        reached.store(i, std::memory_order_relaxed);
                        steps.step();
                    }
                },
                [&] {
                    if (const int i = reached.load(std::memory_order_relaxed); i > shown) {
                        shown = i;
                        showItem(items, i);
                        progress_->setValue(i);
                    }
                    return host_.cancelRequested();
                });
            if (!whole)
                return cancelled(outcome);
        }
        return true;
    }

    // Pass 3. False when the run ends here (a write failed).
    bool productsAndOutlets(WeightRunOutcome& outcome) {
        products_ = QueryResult();  // pass 2's alone
        const QueryResult outlets = engine_.GetOutletList();
        // The passes over a national register's rows take a second each: on threads of
        // their own, the first alongside the read.
        QHash<QPair<int, QString>, double> pass2;
        // The table was emptied, not re-seeded: the rows the seed would hold, as it would.
        std::vector<StoredProductWeight> weights = engine_.everyProdAsSeeded(date_, [&] { pass2 = lastAssigned(); });
        writer_.setProductRowsAreNew(true);
        bool seeded = false;
        if (!whileStepping(host_, [&] { return covers(weights, pass2); })) {
            // A variety pass 2 reached that the seed would not hold (taken off the register
            // since the list was read): the plain way, the seed and pass 2's values written
            // first.
            if (!seedOnly(outcome))
                return false;
            seeded = true;
            writer_.setProductRowsAreNew(false);
            writeAssignments();
            if (!writer_.flush())
                return stopped(outcome);
            weights = engine_.everyProdWeightTyped();
            pass2.clear();
        }
        QHash<int, std::pair<int, int>> rowsOf;  // EstSN -> [first, end) of its weight rows
        for (int r = 0; r < int(weights.size()); ++r) {
            const int sn = weights[size_t(r)].estSN;
            auto found = rowsOf.find(sn);
            if (found == rowsOf.end())
                rowsOf.insert(sn, {r, r + 1});
            else
                found->second = r + 1;
        }
        progress_.reset();
        progress_ =
            host_.openProgress(QStringLiteral("Calculating Product Weight and Saving to the Database"),
                               QStringLiteral("Calculating the weights and saving to the database, please wait..."));
        const int count = outlets.isEmpty() ? 0 : outlets.rowCount();
        progress_->setRange(0, count);
        // The outlets' sums beside the event loop, the display following the outlet
        // reached; what they write is written after them. A close does not stop them.
        std::atomic<int> reached{-1};
        int shown = -1;
        whileStepping(
            host_, kOutletsPerTurn,
            [&](WorkSteps& steps) {
                for (int o = 0; o < count; ++o) {
                    reached.store(o, std::memory_order_relaxed);
                    steps.step();
                    const int sn = outlets.cell(o, 2).toInt();
                    const auto range = rowsOf.constFind(sn);
                    if (range == rowsOf.constEnd())
                        continue;
                    std::vector<WeightRow> rows;
                    for (int r = range->first; r < range->second; ++r) {
                        const StoredProductWeight& stored = weights[size_t(r)];
                        double weight = stored.weight.value_or(0.0);
                        if (stored.date == date_)
                            weight = pass2.value({sn, stored.code}, weight);
                        rows.push_back({stored.code, stored.isProd, weight, stored.date});
                    }
                    const OutletSums sums = sumOutlet(rows);
                    if (sums.total != 0) {
                        for (size_t i = 0; i < rows.size(); ++i)
                            writer_.saveProdWeight(sn, rows[i].code, rows[i].date, sums.weight[i], sums.share[i]);
                        writer_.saveEstWeight(sn, sums.total, rows.front().date);
                        settled_.insert(sn);
                        whole_.insert(sn);
                    } else {
                        writeAssignments(sn);
                    }
                }
            },
            [&] {
                if (const int o = reached.load(std::memory_order_relaxed); o > shown) {
                    shown = o;
                    const QString text = QStringLiteral("Processing weights for outlet: ") +
                                         outlets.cell(o, 1).toString() + QStringLiteral(", please wait...");
                    progress_->setText(text);
                    host_.setStatus(text);
                    progress_->setValue(o);
                }
                return false;
            });
        writeAssignments();
        if (!writer_.flush())
            return stopped(outcome);
        if (!seeded && !addUndistributed(weights, pass2))
            return stopped(outcome);
        outcome.rowsWritten = writer_.written();
        return true;
    }

    void close() {
        progress_.reset();
        late_.close();
    }
    const ZOREngine& engine() const { return engine_; }

    // A failed emptying or seeding: the run's own text, then its cause. False.
    bool seedingFailed(WeightRunOutcome& outcome, const AppError& cause) {
        host_.showCritical(SaveClash::failedSaveText(kSeedingFailed, cause));
        outcome.end = WeightRunEnd::Stopped;
        return false;
    }

private:
    struct Assignment {
        int estSN;
        QString code;
        double weight;
    };

    // The item of a row of items on the display and the status line.
    void showItem(const QueryResult& items, int row) {
        const QString item = items.cell(row, 0).toString().trimmed();
        const QString area = items.cell(row, 3).toString().trimmed();
        progress_->setText(QStringLiteral("Processing item: ") + item + QStringLiteral(" of area: ") + area +
                           QStringLiteral(" , please wait..."));
        host_.setStatus(QStringLiteral("Item: ") + item + QStringLiteral(" of area: ") + area +
                        QStringLiteral(" , please wait..."));
    }

    // Why the run cannot take an area's items: the first without a weight, or with one
    // below 0; empty when it can.
    static QString itemWeightRefused(const QueryResult& items) {
        for (int row = 0; row < items.rowCount(); ++row) {
            const QString item =
                QStringLiteral("item %1 of area %2")
                    .arg(items.cell(row, 0).toString().trimmed(), items.cell(row, 3).toString().trimmed());
            const std::optional<double> w = storedNumber(items.cell(row, 4));
            if (!w)
                return QStringLiteral("The %1 has no weight: Item Weights by Area have not been redistributed, and "
                                      "every weight stays as it was. Give the item its weight (0 for none) and "
                                      "distribute again.")
                    .arg(item);
            if (*w < 0)
                return BelowZero::weightWords(QStringLiteral("The weight of ") + item, *w) +
                       QStringLiteral(" Item Weights by Area have not been redistributed, and every weight stays as "
                                      "it was.");
        }
        return {};
    }

    // An item's weight W in equal parts over the varieties under it; in a work.
    void distributeItem(const QueryResult& items, int row, const VarietyIndex& varieties) {
        const QString item = items.cell(row, 0).toString().trimmed();
        const QString area = items.cell(row, 3).toString().trimmed();
        const double w = storedNumber(items.cell(row, 4)).value_or(0.0);
        if (w == 0)
            return;
        const std::vector<int> matched = varieties.under(item, area);
        for (int r : matched) {
            const int sn = varieties.estSN(r);
            assignedTo_[sn].push_back(assigned_.size());
            assigned_.push_back({sn, varieties.code(r), w / double(matched.size())});
        }
    }

    // The seed's rows that no pass wrote, as the seed leaves them: those of the outlets pass 3
    // did not write whole that pass 2 did not reach. False when the write failed.
    bool addUndistributed(const std::vector<StoredProductWeight>& seed,
                          const QHash<QPair<int, QString>, double>& pass2) {
        std::vector<std::pair<int, QString>> rest;
        for (const StoredProductWeight& w : seed)
            if (!whole_.contains(w.estSN) && !pass2.contains({w.estSN, w.code}))
                rest.emplace_back(w.estSN, w.code);
        try {
            engine_.addUndistributedRows(rest, date_);
        } catch (const AppError& e) {
            failed(WeightWrite::Kind::Product, e);
            return false;
        }
        return true;
    }

    // The value pass 2 leaves in each variety: the last item's.
    QHash<QPair<int, QString>, double> lastAssigned() const {
        QHash<QPair<int, QString>, double> last;
        for (const Assignment& a : assigned_)
            last.insert({a.estSN, a.code}, a.weight);
        return last;
    }

    // Whether every variety pass 2 reached has its row at the weight date.
    bool covers(const std::vector<StoredProductWeight>& weights,
                const QHash<QPair<int, QString>, double>& pass2) const {
        QSet<QPair<int, QString>> found;
        for (const StoredProductWeight& w : weights) {
            const QPair<int, QString> key(w.estSN, w.code);
            if (w.date == date_ && pass2.contains(key))
                found.insert(key);
        }
        return found.size() == pass2.size();
    }

    // Pass 2's values of one outlet, or of every outlet not yet settled, in pass 2's order.
    void writeAssignments(int estSN) {
        if (settled_.contains(estSN))
            return;
        settled_.insert(estSN);
        for (size_t i : assignedTo_.value(estSN)) {
            const Assignment& a = assigned_[i];
            writer_.saveProdWeight(a.estSN, a.code, date_, a.weight, a.weight / 100);
        }
    }
    void writeAssignments() {
        for (const Assignment& a : assigned_)
            if (!settled_.contains(a.estSN))
                writer_.saveProdWeight(a.estSN, a.code, date_, a.weight, a.weight / 100);
        for (const Assignment& a : assigned_)
            settled_.insert(a.estSN);
    }

    // A failed write of product rows into the emptied table (nothing is written before the
    // emptying) is the seeding's when the seed's own insert fails there too: the run then
    // says what a failed re-seed says. A value refused before any write is no failed write.
    void failed(WeightWrite::Kind kind, const AppError& cause) {
        if (kind == WeightWrite::Kind::Product && !SaveClash::toldPlainly(cause) &&
            cause.number() != ErrorNumber::Refused && engine_.seedingFailsAtMark(date_)) {
            host_.showCritical(SaveClash::failedSaveText(kSeedingFailed, cause));
            return;
        }
        host_.showMessage(SaveClash::failedSaveText(kind == WeightWrite::Kind::Outlet
                                                        ? QStringLiteral("Saving Outlet Weight Error!")
                                                        : QStringLiteral("Saving Product Weight Error!"),
                                                    cause));
    }

    bool cancelled(WeightRunOutcome& outcome) {
        outcome.end = WeightRunEnd::Cancelled;
        return false;
    }

    bool stopped(WeightRunOutcome& outcome) {
        outcome.end = WeightRunEnd::Stopped;
        return false;
    }

    ZOREngine engine_;
    EngineHost& host_;
    // The screens have their turn every few hundredths of a second, not at every row.
    LateProgress late_{host_, QStringLiteral("Distributing Item Weight to the Price Quotations"),
                       QStringLiteral("Getting Item Weights Information and Processing the Records, please wait...")};
    QueryResult products_;
    QDate date_;
    WeightWriter writer_;
    std::unique_ptr<ProgressSink> progress_;
    std::vector<Assignment> assigned_;
    QHash<int, std::vector<size_t>> assignedTo_;
    QSet<int> settled_;
    QSet<int> whole_;  // outlets pass 3 wrote every row of
};

}  // namespace

ItemWeightDistribution::ItemWeightDistribution(const EngineContext& context) : context_(context) {}

WeightRunOutcome ItemWeightDistribution::RedistributeItemWeights(WeightDatePrompt& prompt) const {
    EngineHost& host = context_.hostOrSilent();
    WeightRunOutcome outcome;
    bool confirmed = true;
    const QString dateText = defaultWeightDateText(prompt, confirmed);
    if (!confirmed)
        return outcome;
    const std::optional<QDate> date = weightDateOrRefuse(dateText, host);
    if (!date) {
        outcome.end = WeightRunEnd::Refused;
        return outcome;
    }
    Distribution run(context_, host, *date);
    // The whole run is one transaction: a cancel, a failed write, an error or a kill
    // leaves the weights of before, never a table emptied or half written.
    try {
        const bool alongside = run.readsWhileEmptying();
        if (!alongside && !run.readProducts()) {
            run.close();
            host.setStatus(kReady);
            outcome.end = WeightRunEnd::Cancelled;
            return outcome;
        }
        const bool done = run.engine().allOrNothing([&] {
            // Another user's save in the way of the emptying is told as a failed seeding,
            // with its cause.
            try {
                WeightBatchStore(context_).holdForRun(
                    {QStringLiteral("tblEst"), QStringLiteral("tblEstWeight"), QStringLiteral("tblProdWeight")});
            } catch (const AppError& e) {
                if (!SaveClash::toldPlainly(e))
                    throw;
                return run.seedingFailed(outcome, e);
            }
            if (alongside) {
                if (!run.emptyReadingProducts(outcome))
                    return false;
            } else {
                if (!run.empty(outcome))
                    return false;
            }
            const QueryResult areas = run.engine().GetArea();
            if (areas.isEmpty())
                return run.seedOnly(outcome);
            if (!run.itemsToVarieties(areas, outcome) || !run.productsAndOutlets(outcome))
                return false;
            outcome.end = WeightRunEnd::Completed;
            return true;
        });
        if (!done) {
            outcome.rowsWritten = 0;
        } else if (outcome.end == WeightRunEnd::Completed) {
            run.close();
            host.showMessage(QStringLiteral("Item Weights by Area have been successfully redistributed!"));
        }
    } catch (const AppError& e) {
        outcome.rowsWritten = 0;
        run.close();
        host.reportError(e.withSource(kSource));
        outcome.end = WeightRunEnd::Failed;
    }
    run.close();
    host.setStatus(kReady);
    return outcome;
}
