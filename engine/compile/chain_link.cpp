/*
 * Gives the rows of a chained build their starting base: 100 when the base and previous months
 * coincide, else the index stored for the previous month. The stored set is read once into a hash,
 * and each chain row then looks itself up by the same key. An unchained request passes through
 * untouched. A month without stored rows is told through the chain's state, not by an error, so a
 * caller must look at the state before it uses the bases.
 */
#include "engine/compile/chain_link.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"

#include <QHash>

namespace {

constexpr int kStoredRowsPerTurn = 4096;

// The separator keeps neighbouring fields apart: level 1 with code "12" and level 11 with code "2"
// would otherwise both read "112".
QString rowKey(const QString& label, int level, const QString& code, int estSN) {
    return label + QChar(0x1f) + QString::number(level) + QChar(0x1f) + code + QChar(0x1f) + QString::number(estSN);
}

// A stored flag; the common ones without a conversion.
FlagText flagText(std::string_view bytes) {
    static const FlagText actual(QStringLiteral("Actual")), imputed(QStringLiteral("Imputed"));
    if (bytes == "Actual")
        return actual;
    if (bytes == "Imputed")
        return imputed;
    return FlagText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
}

struct StoredIndex {
    ChainCell index;
    FlagText flag;
};

// The stored set of one month, method and formula, by its Curr_Date.
SqlStatement storedSetStatement(const QString& columns, const QString& month, int method, int formula) {
    // The range is half-open, from the first of the month to the first of the next, so any day
    // within the month matches.
    const QDate first = monthToDate(month);
    return SqlStatement(QStringLiteral("SELECT %1 FROM tblReport WHERE Curr_Date >= ? AND Curr_Date < ? "
                                       "AND CompileMethod = ? AND ImputeFormula = ?")
                            .arg(columns),
                        {first, first.addMonths(1), method, formula});
}

}  // namespace

PriceChain ChainLink::linkChained(PriceChain chain, const CompileRequest& request) const {
    if (!request.chained)
        return chain;
    if (monthToDate(request.baseMonth) == monthToDate(request.prevMonth)) {
        for (PriceChainRow& row : chain.rows)
            row.base = ChainCell(100.0);
        return chain;
    }
    PriceChain linked = GetProProdPriceChain(std::move(chain), request.prevMonth, request.baseMonth, request);
    // A stop heard while the stored set was read ends the build here: its builder clears
    // the flag once the chain is built, and the run would go on to save.
    if (host().cancelRequested())
        return PriceChain{ChainState::Cancelled, {}, linked.stats};
    return linked;
}

// Filters exactly as the link's own read does, so the two-step run can ask beforehand whether its
// second pass will find a set to chain on.
bool ChainLink::HasStoredCompilation(const QString& month, int method, int formula) const {
    return guarded("HasStoredCompilation", [&] {
        return readValue(storedSetStatement(QStringLiteral("COUNT(*)"), month, method, formula)).toInt() > 0;
    });
}

PriceChain ChainLink::GetProProdPriceChain(PriceChain inArr, const QString& pMonth, const QString&,
                                           const CompileRequest& request) const {
    try {
        QHash<QString, StoredIndex> stored;
        int count = 0;
        // Read beside the event loop (a national set is hundreds of thousands of rows).
        eachNativeRowBeside(
            storedSetStatement(QStringLiteral("EstSN, ISIC, Digit, [Code], DIZ, PPI_Flag"), pMonth,
                               request.methodCode(), request.formula),
            kStoredRowsPerTurn,
            [&](const NativeRow& r) {
                // Counted before the null test: a set whose rows are all unusable still counts as
                // stored, and the bases then stay at 100 instead of turning Blank.
                ++count;
                if (r.isNull(0) || r.isNull(3))
                    return;  // a null never matches
                const QString key = rowKey(r.toString(1), int(r.toInt(2)), r.toString(3), int(r.toInt(0)));
                if (stored.contains(key))
                    return;  // the first one stays
                StoredIndex s;
                s.index = r.isNull(4) ? ChainCell::null() : ChainCell(r.toDouble(4));
                if (!r.isNull(5))
                    s.flag = flagText(r.text(5));
                stored.insert(key, s);
            },
            {}, [] { return false; });
        if (count == 0) {
            for (PriceChainRow& row : inArr.rows)
                row.base = ChainCell::blank();
            inArr.state = ChainState::NoStoredPrevious;
            return inArr;
        }
        for (PriceChainRow& row : inArr.rows) {
            // 100 is the fallback for a row that finds no stored match, or whose match is refused
            // below. A row without an outlet serial number looks under 0.
            row.base = ChainCell(100.0);
            const auto found =
                stored.constFind(rowKey(row.label.trimmed(), row.level, row.code.trimmed(), row.estSN.value_or(0)));
            if (found == stored.cend())
                continue;
            if (request.includeImputed) {
                row.base = found->index;
                row.baseFlag = found->flag;
            } else if (found->flag && *found->flag != QLatin1String("Imputed")) {
                // Without imputed values, a stored index counts only if its flag is present and is
                // not "Imputed"; baseFlag is left alone here.
                row.base = found->index;
            }
        }
        return inArr;
    } catch (const AppError& e) {
        throw e.withSource(QStringLiteral("GetProProdChain, ZOREngine"));
    }
}
