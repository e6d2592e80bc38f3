/*
 * Builds the chain rows of a compilation by region in one pass over the price records, opening
 * region, classification, product and variety rows as the codes change. The titles and product
 * descriptions are loaded into hashes first, so the loop runs no query of its own for them. What
 * the pass remembers of the last region, code, outlet and product decides which rows a record
 * still needs, so the result depends on the order of the records. Prices go to variety rows alone,
 * and linkChained runs once the loop has finished whole.
 */
#include "engine/compile/builder_region.h"

#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"

#include <QSet>

namespace {

// The classification levels 2 to 6 and the lengths of their codes.
constexpr int kNodeLevels[] = {2, 3, 4, 5, 6};
// Runs parallel to kNodeLevels, and addNodes walks both with a fixed count of five, so the three
// must change together. The product code 0123456789012 gives the nodes 01, 01234, 0123456,
// 01234567 and 0123456789.
constexpr int kNodeLengths[] = {2, 5, 7, 8, 10};
constexpr int kProductCodeLength = 13;

// A node's title as stored (invalid: no row of the code).
QString titleText(const QVariant& title) {
    // This test must come before the one for null, because an invalid QVariant also reports itself
    // as null and would raise the wrong error.
    if (!title.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    if (title.isNull())
        throw AppError(94, QStringLiteral("Invalid use of Null"));
    return title.toString().trimmed();
}

}  // namespace

QString BuilderRegion::GetDesc(const QString& code) const {
    if (code.isEmpty())
        return {};
    // An empty code has already returned an empty title without a query; from here a code without
    // a row is an error.
    return guarded("GetDesc", [&] {
        return titleText(readValue({QStringLiteral("SELECT OTitle FROM tblICPSPD WHERE OCode = ?"), {code.trimmed()}}));
    });
}

PriceChain BuilderRegion::BldLocProdPrice(const CompileRequest& request, const BuildCaption& caption) const {
    if (caption)
        caption(QStringLiteral("Compiling the data, please wait ..."));
    PriceChain chain;
    PriceChainRow total;
    total.label = QStringLiteral("All");
    total.code = QStringLiteral("00_Nation_All");
    total.desc = QStringLiteral("All Regions");
    chain.rows.push_back(std::move(total));

    const ChainMonths months(request);
    const MonthlyPriceRow* current = nullptr;
    try {
        const MonthlyPriceRows records = readBuildPrices(chain.stats, request, [&](const QList<QDate>& months) {
            return GetLocProdPrice(QStringLiteral("all"), months);
        });
        // Leaves before the titles are read. checkChainState turns this state into the noPriceData
        // refusal.
        if (records.empty())
            return PriceChain{ChainState::NoPriceData, {}, chain.stats};

        // The titles and the products' descriptions are read before the records go
        // through the loop beside the event loop: the first title of each code, as
        // GetDesc reads it, and the descriptions as the variety rows without a product
        // row need them.
        QHash<QString, QVariant> titles;
        {
            const QueryResult rows = readRows("SELECT OCode, OTitle FROM tblICPSPD");
            // Rows without a code are skipped, and contains() keeps the first title where a code
            // occurs twice, since insert() would replace it.
            for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
                if (!rows.cell(r, 0).isNull() && !titles.contains(rows.cell(r, 0).toString()))
                    titles.insert(rows.cell(r, 0).toString(), rows.cell(r, 1));
        }
        auto title = [&](const QString& code) {
            // A code absent from the hash yields an invalid QVariant, so titleText throws instead
            // of letting an untitled row into the chain.
            return code.isEmpty() ? QString() : titleText(titles.value(code.trimmed()));
        };
        QHash<QString, QString> productDescs;  // "EstSN|code" of products
        nativeRead(
            connection(), dialect(), QStringLiteral("SELECT EstSN, [Code], [Desc] FROM tblProd WHERE IsProd = TRUE"),
            [&](const NativeRow& r) {
                productDescs.insert(QString::number(r.toInt(0)) + QLatin1Char('|') + r.toString(1), r.toString(2));
            },
            &host());
        auto productDesc = [&](int estSN, const QString& code) {
            // Unlike a missing title, a missing description is no error: the row gets an empty
            // text.
            return productDescs.value(QString::number(estSN) + QLatin1Char('|') + code);
        };

        QString region;
        bool inRegion = false;
        int regions = 0;
        QSet<QString> regionNodes;  // the classification codes the current region holds
        QString prevCode, prevOutlet, lastProductCode;
        bool lastIsProduct = false;
        auto addNodes = [&](const QString& code) {
            const QString trimmed = code.trimmed();
            for (int k = 0; k < 5; ++k) {
                const QString node = trimmed.left(kNodeLengths[k]);
                // Keeps each node to one row per region. It also absorbs short codes: left()
                // returns the whole text when it is shorter than asked, so a code of 7 characters
                // gives the same node for the lengths 7, 8 and 10 and adds it once.
                if (regionNodes.contains(node))
                    continue;
                regionNodes.insert(node);
                PriceChainRow row;
                row.label = region;
                row.level = kNodeLevels[k];
                row.code = node;
                row.desc = title(node);
                chain.rows.push_back(std::move(row));
            }
        };

        BuildLoop loop(host(), QStringLiteral("Compile VAD Index by Location"),
                       QStringLiteral("Re-building the array and processing the records, please wait..."),
                       int(records.size()));
        // Only an estimate, for example 564 rows for 1000 records; the vector grows if more are
        // needed.
        chain.rows.reserve(records.size() / 2 + 64);
        const bool whole = loop.run(
            [&](int i) {
                const MonthlyPriceRow& record = records[size_t(i)];
                current = &record;
                bool regionFirst = false;
                // A record with a null area stays in the region before it. inRegion is needed
                // because Qt compares a null and an empty QString as equal, so a first region with
                // an empty name would otherwise go unnoticed.
                if (!record.area().isNull() && (!inRegion || record.area() != region)) {
                    region = record.area();
                    inRegion = true;
                    // Forgetting the previous code, outlet and product makes the new region open
                    // its own rows even when it starts with the code the last one ended on.
                    prevCode.clear();
                    prevOutlet.clear();
                    lastProductCode.clear();
                    regionNodes.clear();
                    regionFirst = true;
                    PriceChainRow row;
                    row.label = region;
                    row.level = ChainLevel::Aggregate;
                    row.code = QStringLiteral("0") + QString::number(++regions) + QStringLiteral(" _Region_All");
                    row.desc = region;
                    chain.rows.push_back(std::move(row));
                    addNodes(record.code());
                }
                const bool newCode = record.code() != prevCode;
                // Codes of 14 characters or more are left to the next step, which adds nodes for a
                // variety only when its product has not been seen just before.
                if (newCode && !regionFirst && record.code().size() < 14)
                    addNodes(record.code());
                // After the product 0123456789012, the variety 012345678901201 matches
                // lastProductCode in its first 13 characters and needs no extra row. Without that
                // product record the row is made here, and storing its code below stops the
                // product's next variety from making another.
                if (newCode && !record.isProd() && record.code().trimmed().size() >= 14 &&
                    record.code().left(kProductCodeLength) != lastProductCode) {
                    // A variety whose product has no price row: a product row of its own.
                    const QString productCode = record.code().left(kProductCodeLength);
                    addNodes(productCode);
                    PriceChainRow row;
                    row.estSN = record.estSN();
                    row.label = region;
                    row.code = productCode;
                    // The description comes from the outlet of the variety that caused the row;
                    // weight and share are not set from that variety.
                    row.desc = productDesc(record.estSN(), productCode);
                    row.level = ChainLevel::Product;
                    chain.rows.push_back(std::move(row));
                    lastProductCode = productCode;
                }
                // A new code always opens a row, but a change of outlet under the same code does
                // so only for varieties. A product priced by outlets A and B thus gets one row
                // with A's weight and share, while a variety of both gets two rows. Further months
                // of the same outlet and code reuse the open row.
                if (newCode || (record.estID() != prevOutlet && !lastIsProduct)) {
                    PriceChainRow row;
                    row.estSN = record.estSN();
                    row.label = region;
                    row.code = record.code();
                    row.weight = record.weight();
                    row.share = record.share();
                    row.desc = record.desc();
                    row.level = record.isProd() ? ChainLevel::Product : ChainLevel::Variety;
                    lastIsProduct = record.isProd();
                    if (record.isProd())
                        lastProductCode = record.code();
                    prevCode = record.code();
                    prevOutlet = record.estID();
                    chain.rows.push_back(std::move(row));
                }
                // For a variety the last row is its own, so the month's price can go straight to
                // it.
                if (!record.isProd())
                    months.placeByRegion(record, chain.rows.back());
                return true;
            },
            [&](int i) {
                const MonthlyPriceRow& record = records[size_t(i)];
                return QStringLiteral("Processing: ") + record.estID() + QStringLiteral(" Product: ") + record.code();
            });
        if (!whole) {
            host().setStatus(QStringLiteral("Ready..."));
            host().setCancel(false);
            return PriceChain{ChainState::Cancelled, {}, chain.stats};
        }
        current = nullptr;
        chain = linkChained(std::move(chain), request);
    } catch (const AppError& e) {
        const QString tab = QStringLiteral("\t");
        const QString crlf = QStringLiteral("\r\n");
        // The original error number is kept, so callers can still tell the kinds of failure apart;
        // the source is replaced by this builder's.
        throw AppError(e.number(),
                       tab + QStringLiteral("Building Regional Product and Price error. ") + crlf + tab +
                           e.description() + crlf + tab + QStringLiteral("Error Occurs processing Outlet: ") +
                           (current ? current->estID() : QString()) + crlf + tab + QStringLiteral("and Product: ") +
                           (current ? current->code() : QString()),
                       QStringLiteral("BldLocProdPrice, ZOREngine"));
    }
    host().setStatus(QStringLiteral("Ready..."));
    host().setCancel(false);
    return chain;
}
