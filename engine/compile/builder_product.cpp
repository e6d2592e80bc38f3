#include "engine/compile/builder_product.h"

#include "engine/store/engine_host.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

constexpr int kProductCodeLength = 13;
// The prefixes of a product code that name the nodes of levels 6 to 1 above it.
constexpr int kAncestorLengths[] = {10, 8, 7, 5, 2, 1};

struct Node {
    QString code;
    QString title;
    int level = 0;
    bool used = false;
    bool priceNode = false;
};

}  // namespace

PriceChain BuilderProduct::BldProProdPrice(const CompileRequest& request, const BuildCaption& caption) const {
    return guarded("BldProProdPrice", [&] {
        host().setCancel(false);
        if (caption)
            caption(QStringLiteral("Compiling the data, please wait ..."));
        PriceChain chain;
        const QueryResult cpi = GetCPI(QStringLiteral("ALL"), QStringLiteral("ICPSPD"), 7, true);
        if (cpi.isEmpty())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("The classification is empty."));
        std::vector<Node> nodes(size_t(cpi.rowCount()));
        QHash<QString, int> nodeOf;  // trimmed code -> first classification row
        for (int r = 0; r < cpi.rowCount(); ++r) {
            Node& node = nodes[size_t(r)];
            if (cpi.cell(r, 0).isNull())
                continue;
            node.code = cpi.cell(r, 0).toString().trimmed();
            node.title = cpi.cell(r, 3).toString();
            node.level = cpi.cell(r, 2).toInt();
            if (!nodeOf.contains(node.code))
                nodeOf.insert(node.code, r);
        }

        // The product codes of the active outlets, each once: the marks depend on the code alone.
        const QueryResult products =
            readRows(QStringLiteral("SELECT DISTINCT p.[Code] FROM tblEst e INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                                    "WHERE e.EstStatus = 5 AND p.IsProd = TRUE"));
        if (products.isEmpty())
            return chain;

        // Step 1: each product marks its node and the nodes of levels 6 to 1 above it.
        {
            BuildLoop loop(host(), QStringLiteral("Compile VAD Index by product"),
                           QStringLiteral("Re-building the array and processing the records, please wait..."),
                           std::max(products.rowCount(), 1));
            // Every mark counts: a close of the display does not stop this step.
            loop.run(
                [&](int r) {
                    const QString code = products.cell(r, 0).toString().trimmed();
                    const auto at = nodeOf.constFind(code.left(kProductCodeLength));
                    if (at == nodeOf.cend() || nodes[size_t(*at)].level != 7)
                        return true;  // a product outside the classification is left out
                    nodes[size_t(*at)].used = nodes[size_t(*at)].priceNode = true;
                    for (const int length : kAncestorLengths) {
                        const auto above = nodeOf.constFind(code.left(length));
                        if (above != nodeOf.cend() && *above < *at)
                            nodes[size_t(*above)].used = true;
                    }
                    return true;
                },
                [&](int r) { return QStringLiteral("Processing: ") + products.cell(r, 0).toString().trimmed(); },
                false);
        }
        host().setStatus(QStringLiteral("Ready..."));
        host().setCancel(false);

        // The price rows of every product, found by a node's code among the distinct codes
        // (in the order of their bytes); each code's rows in the query's order.
        const MonthlyPriceRows records = readBuildPrices(chain.stats, request, [&](const QList<QDate>& months) {
            return GetProProdPrice(QStringLiteral("all"), months);
        });
        std::unordered_map<const QString*, std::vector<int>> rowsOfCode;  // equal codes share one text
        for (size_t i = 0; i < records.size(); ++i)
            rowsOfCode[&records[i].code()].push_back(int(i));
        std::vector<const QString*> codes;
        codes.reserve(rowsOfCode.size());
        for (const auto& entry : rowsOfCode)
            codes.push_back(entry.first);
        std::sort(codes.begin(), codes.end(), [](const QString* a, const QString* b) { return byteOrderLess(*a, *b); });

        PriceChainRow total;
        total.code = QStringLiteral("0");
        total.desc = QStringLiteral("All Products");
        total.level = ChainLevel::Total;
        chain.rows.push_back(std::move(total));
        chain.rows.reserve(1 + nodes.size() + records.keyCount());

        // Step 2: the used nodes in order, each product node replaced by its price rows.
        if (caption)
            caption(QStringLiteral("Rebuilding the array, please wait..."));
        const ChainMonths months(request);
        BuildLoop loop(host(), QStringLiteral("Compile VAD Index"),
                       QStringLiteral("Re-building the array, please wait..."), int(nodes.size()));
        std::vector<int> found;
        const bool whole = loop.run(
            [&](int n) {
                const Node& node = nodes[size_t(n)];
                if (!node.used)
                    return true;
                if (!node.priceNode) {
                    PriceChainRow row;
                    row.code = node.code;
                    row.desc = node.title;
                    row.level = node.level;
                    chain.rows.push_back(std::move(row));
                    return true;
                }
                found.clear();
                for (auto it = std::lower_bound(codes.begin(), codes.end(), node.code,
                                                [](const QString*code, const QString&key) {
                                                    return byteOrderLess(*code, key);
                                                });
                     it != codes.end() && (*it)->startsWith(node.code); ++it) {
                    const std::vector<int>& rows = rowsOfCode.at(*it);
                    found.insert(found.end(), rows.begin(), rows.end());
                }
                std::sort(found.begin(), found.end());  // back to the query's order: by outlet, code, month
                const MonthlyPriceRow* previous = nullptr;
                for (const int i : found) {
                    const MonthlyPriceRow& record = records[size_t(i)];
                    // Each outlet keeps its own row of a code.
                    if (!previous || previous->code() != record.code() || previous->estSN() != record.estSN()) {
                        PriceChainRow row;
                        row.estSN = record.estSN();
                        row.label = record.estID();
                        row.code = record.code();
                        row.weight = record.weight();
                        row.share = record.share();
                        row.desc = record.desc();
                        row.level = record.isProd() ? ChainLevel::Product : ChainLevel::Variety;
                        chain.rows.push_back(std::move(row));
                    }
                    months.place(record, chain.rows.back(), !request.chained);
                    previous = &record;
                }
                return true;
            },
            [&](int n) { return QStringLiteral("Processing product: ") + nodes[size_t(n)].code; });
        if (!whole) {
            host().setStatus(QStringLiteral("Ready..."));
            host().setCancel(false);
            return PriceChain{ChainState::Cancelled, {}, chain.stats};
        }
        chain = linkChained(std::move(chain), request);
        host().setStatus(QStringLiteral("Ready..."));
        host().setCancel(false);
        return chain;
    });
}
