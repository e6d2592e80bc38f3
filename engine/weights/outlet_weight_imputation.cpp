#include "engine/weights/outlet_weight_imputation.h"

#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"
#include "engine/weights/weight_batch_store.h"
#include "engine/weights/weight_writer.h"

#include <QHash>
#include <QSet>
#include <array>
#include <atomic>
#include <numeric>
#include <vector>

namespace {

const QString kSavingError = QStringLiteral("Saving Adjusted Weights error. ");

// Fields of GetEst's area stratum.
enum StratumField { fEstSN = 0, fEstSICcode = 2, fSampleGroup = 4, fEstStatus = 5, fEstWeight = 8, fEstAdjWeight = 9 };
// Fields of GetEst(All).
enum OutletField { fOutletArea = 2, fOutletID = 28 };
// Outlets gone through between two turns of the event loop.
constexpr int kImputedOutletsPerTurn = 256;

// The sample group 1 to 6, or 0 for a row in no group (empty, 0, 7 ...).
int sampleGroup(const QVariant& value) {
    const std::optional<int> g = wholeNumber(value);
    return g && *g >= 1 && *g <= 6 ? *g : 0;
}

bool isActive(const QVariant& status) { return wholeNumber(status) == 5; }

// An adjusted weight to write at the run's date.
struct AdjWrite {
    int estSN;
    double weight;
};

// The rows of one area (of rows, in the order given). An empty outlet weight enters no
// sum and counts 0 in its own quotient; an empty stored adjusted weight of a row in no
// group is left as it is.
void imputeArea(const QueryResult& rows, const std::vector<int>& area, std::vector<AdjWrite>& writes) {
    std::array<double, 7> total{}, active{};
    std::array<int, 7> count{};
    for (const int r : area) {
        const int g = sampleGroup(rows.cell(r, fSampleGroup));
        if (g == 0)
            continue;
        const std::optional<double> w = storedNumber(rows.cell(r, fEstWeight));
        if (g >= 2)
            ++count[size_t(g)];
        if (!w)
            continue;
        // A weight below 0 would spread into every adjusted weight of its group.
        BelowZero::requireWeight(*w, [&] {
            return QStringLiteral("The outlet weight of outlet %1").arg(rows.cell(r, fEstSN).toString());
        });
        total[size_t(g)] += *w;
        if (isActive(rows.cell(r, fEstStatus)))
            active[size_t(g)] += *w;
    }
    for (const int r : area) {
        const int sn = rows.cell(r, fEstSN).toInt();
        const int g = sampleGroup(rows.cell(r, fSampleGroup));
        if (g == 0) {
            if (const std::optional<double> kept = storedNumber(rows.cell(r, fEstAdjWeight)))
                writes.push_back({sn, *kept});
            continue;
        }
        const double t = total[size_t(g)];
        const double a = active[size_t(g)];
        double adjusted = 0;
        if (isActive(rows.cell(r, fEstStatus)) && a != 0 && t != 0) {
            if (g == 1)
                adjusted = (storedNumber(rows.cell(r, fEstWeight)).value_or(0.0) / a) * t;
            else
                adjusted = ((1.0 / count[size_t(g)]) * t / a) * t;
        }
        writes.push_back({sn, adjusted});
    }
}

// The rows of a result, one spare row after them.
std::vector<int> everyRow(const QueryResult& rows) {
    std::vector<int> all(size_t(rows.isEmpty() ? 0 : rows.rowCount() - 1));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

WeightWriter writerFor(const EngineContext& context, EngineHost& host) {
    return WeightWriter(context, [&host](WeightWrite::Kind, const AppError& cause) {
        host.showMessage(SaveClash::failedSaveText(kSavingError, cause));
    });
}

}  // namespace

OutletWeightImputation::OutletWeightImputation(const EngineContext& context) : context_(context) {}

std::optional<OutletWeightImputation::Start> OutletWeightImputation::start(WeightDatePrompt& prompt,
                                                                           WeightRunOutcome& outcome) const {
    EngineHost& host = context_.hostOrSilent();
    host.setCancel(false);  // a display closed in an earlier run stops no read of this one
    std::optional<OutletSearch::EveryStratum> read = EnginePart<OutletSearch>(context_).everyStratumBeside();
    if (!read) {
        outcome.end = WeightRunEnd::Cancelled;
        return std::nullopt;
    }
    if (read->outlets.isEmpty() || read->strata.isEmpty()) {
        // Nothing to work on: said, so that the command is not taken for one that failed silently.
        host.showMessage(QStringLiteral("No outlet has a weight stored: there is nothing to impute, and nothing "
                                        "was changed."));
        return std::nullopt;
    }
    bool confirmed = true;
    const std::optional<QDate> d = weightDateOrRefuse(defaultWeightDateText(prompt, confirmed), host);
    if (!d) {
        outcome.end = WeightRunEnd::Refused;
        return std::nullopt;
    }
    return Start{std::move(read->outlets), std::move(read->strata), *d};
}

bool OutletWeightImputation::imputeEveryArea(const Start& run, WeightWriter& writer) const {
    EngineHost& host = context_.hostOrSilent();
    const QueryResult& outlets = run.outlets;
    const QueryResult& strata = run.strata;
    const int records = outlets.rowCount() - 1;
    auto progress = host.openProgress(QStringLiteral("Impute and save weights for all Outlets"), {});
    progress->setRange(0, records);
    // The areas need no database once read: worked out beside the event loop, the display
    // following the outlet reached, and written afterwards.
    std::vector<AdjWrite> writes;
    std::atomic<int> reached{0};
    int shown = 0;
    // An outlet weight refused as below 0 is said, and the run stops with nothing changed.
    try {
        whileStepping(
            host, kImputedOutletsPerTurn,
            [&](WorkSteps& steps) {
                QHash<QString, std::vector<int>> areaRows;
                const std::vector<int> all = everyRow(strata);
                for (const int r : all)
                    areaRows[strata.cell(r, fEstSICcode).toString()].push_back(r);
                // An area imputed once gives the same values every time, so each is done once.
                QSet<QString> imputed;
                for (int i = 0; i < records; ++i) {
                    const QString area = outlets.cell(i, fOutletArea).toString();
                    if (!area.isEmpty() && area != QLatin1String("null") && !imputed.contains(area)) {
                        imputeArea(strata, areaRows.value(area), writes);
                        imputed.insert(area);
                    }
                    reached.store(i + 1, std::memory_order_relaxed);
                    steps.step();
                }
            },
            [&] {
                if (const int r = reached.load(std::memory_order_relaxed); r > shown) {
                    shown = r;
                    progress->setValue(r - 1);
                    progress->setText(QStringLiteral("Impute and save weight for Outlet ID: ") +
                                      outlets.cell(r - 1, fOutletID).toString() + QStringLiteral("; area: ") +
                                      outlets.cell(r - 1, fOutletArea).toString() +
                                      QStringLiteral(", please wait ..."));
                }
                return false;
            });
    } catch (const AppError& e) {
        if (e.number() != ErrorNumber::Refused)
            throw;
        progress.reset();
        host.showMessage(e.description());
        return false;
    }
    for (const AdjWrite& w : writes) {
        writer.saveAdjWeight(w.estSN, run.weightDate, w.weight);
        if (!writer.flushWhenFull())
            return false;
    }
    return writer.flush();
}

WeightWriter OutletWeightImputation::writer() const { return writerFor(context_, context_.hostOrSilent()); }

WeightRunOutcome OutletWeightImputation::ImputeAllEstWeights(WeightDatePrompt& prompt) const {
    EngineHost& host = context_.hostOrSilent();
    WeightRunOutcome outcome;
    WeightWriter adjusted = writer();
    try {
        const std::optional<Start> run = start(prompt, outcome);
        if (!run)
            return outcome;
        // All areas in one transaction: the adjusted weights are all new or all old.
        const bool done = EnginePart<OutletSearch>(context_).allOrNothing([&] {
            WeightBatchStore(context_).holdForRun({QStringLiteral("tblEstWeight")});
            return imputeEveryArea(*run, adjusted);
        });
        outcome.end = done ? WeightRunEnd::Completed : WeightRunEnd::Stopped;
        outcome.rowsWritten = done ? adjusted.written() : 0;
    } catch (const AppError& e) {
        host.reportError(e.withSource(failureSource()));
        outcome.end = WeightRunEnd::Failed;
    }
    return outcome;
}

QString OutletWeightImputation::failureSource() { return QStringLiteral("ImputeAllEstWeights, modZORVMain"); }

WeightRunOutcome OutletWeightImputation::ImputeEstWeight(const QString& txtEstWeight, const QString& txtWeightDate,
                                                         const QString& txtEstSN) const {
    EngineHost& host = context_.hostOrSilent();
    WeightRunOutcome outcome;
    if (txtEstWeight.trimmed().isEmpty()) {
        host.showMessage(QStringLiteral("Please input Outlet weight."));
        return outcome;
    }
    if (txtWeightDate.trimmed().isEmpty()) {
        host.showMessage(QStringLiteral("Please input Outlet weight assign date."));
        return outcome;
    }
    const std::optional<int> sn = wholeNumber(txtEstSN);
    QDate d;
    try {
        d = readDateText(txtWeightDate);
    } catch (const AppError&) {
        return outcome;  // no record has a date that is no date: nothing to write
    }
    if (!sn)
        return outcome;
    const EnginePart<OutletSearch> engine(context_);
    WeightWriter writer = writerFor(context_, host);
    try {
        QString code;
        try {
            code = engine.GetIndustryCode(*sn);
        } catch (const AppError& e) {
            if (e.number() != ErrorNumber::InvalidUseOfNull)
                throw;
            return outcome;  // an outlet without an area has nothing to share with
        }
        if (code == QLatin1String("null"))
            return outcome;
        const QueryResult stratum = engine.GetEst(OutletSearch::AreaStratum, code);
        std::vector<AdjWrite> writes;
        imputeArea(stratum, everyRow(stratum), writes);
        for (const AdjWrite& w : writes)
            writer.saveAdjWeight(w.estSN, d, w.weight);
        if (!writer.flush()) {
            outcome.end = WeightRunEnd::Stopped;
            return outcome;
        }
        outcome.end = WeightRunEnd::Completed;
        outcome.rowsWritten = writer.written();
    } catch (const AppError& e) {
        host.reportError(e.withSource(QStringLiteral("ImputeEstWeight, modZORVMain")));
        outcome.end = WeightRunEnd::Failed;
    }
    return outcome;
}
