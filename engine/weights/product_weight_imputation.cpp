#include "engine/weights/product_weight_imputation.h"

#include "engine/queries/outlet_weights.h"
#include "engine/queries/precompile_check.h"
#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/late_progress.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"
#include "engine/weights/outlet_weight_imputation.h"
#include "engine/weights/weight_batch_store.h"
#include "engine/weights/weight_writer.h"
#include "engine/zor_engine.h"

#include <QHash>
#include <atomic>
#include <optional>

namespace {

// Shares summed as stored may pass 1 by rounding: 9 shares of 1/9 add up to 1.0000000000000002.
// Compared with 1 exactly, the equal parts an earlier run wrote would pass the outlet over.
constexpr double kShareTolerance = 1e-9;
// Rows worked out between two turns of the event loop.
constexpr int kWeightRowsPerTurn = 2048;

// A row of the pre-compile check's data set.
struct DataRow {
    int estSN;
    QString estID;
    QVariant adjusted;
    QString code;
    QVariant weight;
    QVariant share;
    bool isProd;
    bool active;
    bool atWeightDate;  // its outlet weight row is dated at the weight date
};

DataRow readDataRow(const QSqlQuery& q) {
    return {q.value(0).toInt(),
            q.value(1).toString(),
            q.value(3),
            q.value(4).toString(),
            q.value(5),
            q.value(6),
            isTrueValue(q.value(7)),
            q.value(9).toInt() == 5,
            q.value(12).toInt() == 1};
}

// A value that the calculation cannot do without.
double needed(const QVariant& value) {
    if (const std::optional<double> number = storedNumber(value))
        return *number;
    throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

// A share of a row, or its outlet's adjusted weight, that the calculation divides: one
// below 0 would spread into the weights of its outlet, and is refused.
double neededShare(const DataRow& row) {
    const double share = needed(row.share);
    BelowZero::requireWeight(share,
                             [&] { return QStringLiteral("The share of %1 of outlet %2").arg(row.code, row.estID); });
    return share;
}
double neededAdjusted(const DataRow& row) {
    const double adjusted = needed(row.adjusted);
    BelowZero::requireWeight(adjusted,
                             [&] { return QStringLiteral("The adjusted weight of outlet %1").arg(row.estID); });
    return adjusted;
}

// The new values of one outlet's rows [begin, end), or what is passed over.
struct Block {
    std::vector<double> weight, share;
    std::vector<bool> write;
    QStringList passedOver;
};

// The varieties that follow a product (or, ahead of the outlet's first product, a
// variety) up to the next product, within the outlet. Run on to the next product in the
// data set, the last group would take in the next outlet's leading varieties and share
// this outlet's product weight with them.
size_t groupEnd(const std::vector<DataRow>& rows, size_t cursor, size_t end) {
    size_t g = cursor + 1;
    while (g < end && !rows[g].isProd)
        ++g;
    return g;
}

Block computeBlock(const std::vector<DataRow>& rows, size_t begin, size_t end) {
    Block block;
    const size_t n = end - begin;
    block.weight.assign(n, 0.0);
    block.share.assign(n, 0.0);
    block.write.assign(n, false);
    const QString outlet = QStringLiteral("Outlet ID: ") + rows[begin].estID;

    // Products: the adjusted weight divided in proportion to their shares.
    double s = 0;
    int k = 0;
    for (size_t i = begin; i < end; ++i)
        if (rows[i].isProd) {
            s += neededShare(rows[i]);
            ++k;
        }
    if (s > 1 + kShareTolerance) {
        block.passedOver << outlet;
        return block;
    }
    for (size_t i = begin; i < end; ++i) {
        if (!rows[i].isProd)
            continue;
        const double adjusted = neededAdjusted(rows[i]);
        block.weight[i - begin] = s != 0 ? (neededShare(rows[i]) / s) * adjusted : adjusted / k;
        block.share[i - begin] = 1.0 / k;
        block.write[i - begin] = true;
    }

    // Varieties: the weight of the first product at or after the cursor divided in
    // proportion to their shares. A variety ahead of the first product keeps its values.
    for (size_t cursor = begin; cursor < end;) {
        const size_t stop = groupEnd(rows, cursor, end);
        const size_t j = stop - cursor - 1;
        size_t product = cursor;
        while (product < end && !rows[product].isProd)
            ++product;
        if (j > 0 && product < end) {
            double v = 0;
            bool anyZero = false;
            for (size_t g = cursor + 1; g < stop; ++g) {
                v += neededShare(rows[g]);
                anyZero = anyZero || storedNumber(rows[g].weight) == 0.0;
            }
            if (v > 1 + kShareTolerance) {
                block.passedOver << outlet + QStringLiteral(", product: ") + rows[cursor].code;
            } else {
                const double p = block.weight[product - begin];
                for (size_t g = cursor + 1; g < stop; ++g) {
                    const double share = anyZero ? 0.0 : neededShare(rows[g]);
                    block.weight[g - begin] = v != 0 && share != 0 ? (share / v) * p : (1.0 / double(j)) * p;
                    block.share[g - begin] = 1.0 / double(j);
                    block.write[g - begin] = true;
                }
            }
        }
        cursor = stop;
    }
    return block;
}

QString closingText(const QStringList& passedOver) {
    if (passedOver.isEmpty())
        return QStringLiteral("Global calculation is successful! ");
    return QStringLiteral("These were left as they were, because their shares add up to more than 1:\n") +
           passedOver.join(QLatin1Char('\n'));
}

const QString kCaption = QStringLiteral("Impute and save weights for all products and variety");

// The data set at the weight date, read beside the event loop under a progress display
// that opens when the read takes a while; none when the user closed it meanwhile.
// Typed as they come, on the reading thread: a national data set held as it is read
// would take twice the memory and a second pass.
std::optional<std::vector<DataRow>> readDataSet(const EngineContext& context, const QDate& date, LateProgress& late) {
    std::vector<DataRow> rows;
    const bool read = EnginePart<PreCompileCheckQuery>(context).eachPreCompileDataRowBeside(
        date,
        [&rows](const QSqlQuery& q) {
            rows.push_back(readDataRow(q));
            return true;
        },
        [&late] { late.poke(); });
    if (!read)
        return std::nullopt;
    return rows;
}

// The rows' new weights and shares, written through writer inside the caller's
// transaction. False when a row could not be calculated or a write failed (its message
// shown, the progress display closed first): the caller rolls back.
bool writeProductWeights(EngineHost& host, const std::vector<DataRow>& rows, const QDate& date,
                         std::unique_ptr<ProgressSink>& progress, WeightWriter& writer, QStringList& passedOver) {
    progress->setRange(0, int(rows.size()) - 1);
    // The weights need no database: they are worked out beside the event loop, the
    // display following the row reached, and written afterwards through writer.
    struct Write {
        size_t row;
        double weight, share;
    };
    std::vector<Write> writes;
    std::optional<std::pair<size_t, AppError>> failed;  // the row whose block could not be calculated
    std::atomic<size_t> reached{0};
    size_t shown = 0;
    const auto show = [&](size_t i) {
        const DataRow& row = rows[i];
        progress->setValue(int(i));
        progress->setText(QStringLiteral("Impute and save weight for products and varieties. Outlet ID: ") + row.estID +
                          QStringLiteral("; product code: ") + row.code + QStringLiteral(", please wait ..."));
    };
    whileStepping(
        host, kWeightRowsPerTurn,
        [&](WorkSteps& steps) {
            Block block;
            size_t blockBegin = 0;
            bool haveBlock = false;
            for (size_t i = 0; i < rows.size(); ++i) {
                const DataRow& row = rows[i];
                if (row.active) {
                    if (!haveBlock || row.estSN != rows[blockBegin].estSN) {
                        size_t blockEnd = i + 1;
                        while (blockEnd < rows.size() && rows[blockEnd].estSN == row.estSN)
                            ++blockEnd;
                        try {
                            block = computeBlock(rows, i, blockEnd);
                        } catch (const AppError& e) {
                            failed.emplace(i, e);
                            return;
                        }
                        blockBegin = i;
                        haveBlock = true;
                        passedOver << block.passedOver;
                    }
                    const size_t at = i - blockBegin;
                    if (block.write[at])
                        writes.push_back({i, block.weight[at], block.share[at]});
                    reached.store(i + 1, std::memory_order_relaxed);
                }
                steps.step();
            }
        },
        [&] {
            if (const size_t r = reached.load(std::memory_order_relaxed); r > shown) {
                shown = r;
                show(r - 1);
            }
            return false;
        });
    if (failed) {
        progress.reset();
        host.showMessage(QStringLiteral("Error in calculating product/variety weights!!! EstID: ") +
                         rows[failed->first].estID + QStringLiteral(", Error Description: ") +
                         failed->second.description());
        return false;
    }
    for (const Write& w : writes) {
        const DataRow& row = rows[w.row];
        writer.saveProdWeight(row.estSN, row.code, date, w.weight, w.share);
        if (!writer.flushWhenFull())
            return false;
    }
    return writer.flush();
}

WeightWriter productWriter(const EngineContext& context) {
    EngineHost& host = context.hostOrSilent();
    return WeightWriter(context, [&host](WeightWrite::Kind, const AppError& cause) {
        host.showCritical(SaveClash::failedSaveText(QStringLiteral("Saving Product Weights Error"), cause));
    });
}

// The outlets' adjusted weights as the outlet pass has just written them, in the rows
// whose outlet weight row it wrote (those at the weight date): as the data set would have
// read them once that pass was stored.
void takeAdjustedWeights(std::vector<DataRow>& rows, const QueryResult& written) {
    QHash<int, QVariant> adjusted;
    const int n = written.isEmpty() ? 0 : written.rowCount();
    for (int r = 0; r < n; ++r)
        adjusted.insert(written.cell(r, 0).toInt(), written.cell(r, 1));
    for (DataRow& row : rows)
        if (row.atWeightDate)
            if (const auto it = adjusted.constFind(row.estSN); it != adjusted.constEnd())
                row.adjusted = *it;
}

}  // namespace

ProductWeightImputation::ProductWeightImputation(const EngineContext& context) : context_(context) {}

WeightRunOutcome ProductWeightImputation::ImputeAllProdWeights(WeightDatePrompt& prompt) const {
    EngineHost& host = context_.hostOrSilent();
    WeightRunOutcome outcome;
    bool confirmed = true;
    const std::optional<QDate> date = weightDateOrRefuse(defaultWeightDateText(prompt, confirmed), host);
    if (!date) {
        outcome.end = WeightRunEnd::Refused;
        return outcome;
    }
    WeightWriter writer = productWriter(context_);
    // The data set is read beside the event loop; the run's progress display opens when
    // the read takes a while, and a close stops the run before anything is written.
    LateProgress late(host, kCaption, {});
    std::optional<std::vector<DataRow>> rows;
    try {
        rows = readDataSet(context_, *date, late);
    } catch (const AppError& e) {
        late.close();
        host.reportError(e.withSource(QStringLiteral("ImputeAllProdWeights, modZORVMain")));
        outcome.end = WeightRunEnd::Failed;
        return outcome;
    }
    if (!rows) {
        outcome.end = WeightRunEnd::Cancelled;
        return outcome;
    }
    if (rows->size() < 2)
        return outcome;

    auto progress = late.take();
    QStringList passedOver;
    try {
        // One transaction: stopped anywhere, the product weights stay as they were.
        if (!ZOREngine(context_).allOrNothing([&] {
                WeightBatchStore(context_).holdForRun({QStringLiteral("tblEst"), QStringLiteral("tblProdWeight")});
                return writeProductWeights(host, *rows, *date, progress, writer, passedOver);
            })) {
            outcome.end = WeightRunEnd::Stopped;
            return outcome;
        }
    } catch (const AppError& e) {
        progress.reset();
        host.reportError(e.withSource(QStringLiteral("ImputeAllProdWeights, modZORVMain")));
        outcome.end = WeightRunEnd::Failed;
        return outcome;
    }
    progress.reset();
    outcome.rowsWritten = writer.written();
    outcome.passedOver = passedOver;
    host.showMessage(closingText(passedOver));
    outcome.end = WeightRunEnd::Completed;
    return outcome;
}

WeightRunOutcome globalImputeProductWeights(const EngineContext& context, WeightDatePrompt& prompt) {
    EngineHost& host = context.hostOrSilent();
    const OutletWeightImputation outlets(context);
    WeightRunOutcome outcome;
    QString failedIn = OutletWeightImputation::failureSource();
    auto fail = [&](const AppError& e) {
        host.reportError(e.withSource(failedIn));
        outcome.end = WeightRunEnd::Failed;
        return outcome;
    };
    try {
        const std::optional<OutletWeightImputation::Start> run = outlets.start(prompt, outcome);
        if (!run)
            return outcome;
        // The product data set is read before the transaction too (a reader beside a
        // writer would hold it up); the adjusted weights in it are replaced by those the
        // outlet pass writes.
        failedIn = QStringLiteral("ImputeAllProdWeights, modZORVMain");
        std::optional<std::vector<DataRow>> rows;
        {
            LateProgress late(host, kCaption, {});
            rows = readDataSet(context, run->weightDate, late);
        }
        if (!rows) {
            outcome.end = WeightRunEnd::Cancelled;
            return outcome;
        }
        // One transaction for both: stopped anywhere, by a failure or a kill, the outlet
        // and the product weights stay as they were, never new beside old.
        WeightWriter adjusted = outlets.writer();
        WeightWriter products = productWriter(context);
        std::unique_ptr<ProgressSink> progress;
        QStringList passedOver;
        const bool done = ZOREngine(context).allOrNothing([&] {
            WeightBatchStore(context).holdForRun(
                {QStringLiteral("tblEst"), QStringLiteral("tblEstWeight"), QStringLiteral("tblProdWeight")});
            failedIn = OutletWeightImputation::failureSource();
            if (!outlets.imputeEveryArea(*run, adjusted))
                return false;
            failedIn = QStringLiteral("ImputeAllProdWeights, modZORVMain");
            if (rows->size() < 2)
                return true;
            takeAdjustedWeights(*rows, EnginePart<OutletWeightStore>(context).GetAdjWeightsAt(run->weightDate));
            progress = host.openProgress(kCaption, {});
            return writeProductWeights(host, *rows, run->weightDate, progress, products, passedOver);
        });
        progress.reset();
        if (!done) {
            outcome.end = WeightRunEnd::Stopped;
            return outcome;
        }
        outcome.rowsWritten = adjusted.written() + products.written();
        if (rows->size() >= 2) {
            outcome.passedOver = passedOver;
            host.showMessage(closingText(passedOver));
        }
        outcome.end = WeightRunEnd::Completed;
    } catch (const AppError& e) {
        return fail(e);
    }
    return outcome;
}
