#include "ui/products/product_rows.h"

#include "engine/queries/query_support.h"

namespace {

// Fields of GetProd and of GetAllProdWeight.
enum { fCode = 1, fProdSN = 2, fIsProd = 4, fDesc = 5, fUnit = 6, fExcluded = 9 };
enum { wWeight = 0, wShare = 1, wCode = 2 };

double numberOrZero(const QVariant& value) {
    bool ok = false;
    const double n = readNumber(value, &ok);
    return ok ? n : 0;
}

}  // namespace

QList<ProductGridRow> ProductGridRows(const QueryResult& products, const QueryResult& weights,
                                      const QVector<bool>& notes) {
    QList<ProductGridRow> rows;
    if (products.isEmpty())
        return rows;
    const int count = products.rowCount() - 1;  // the spare row
    for (int i = 0; i < count; ++i) {
        ProductGridRow row;
        row.isProduct = isTrueValue(products.at(fIsProd, i));
        row.prodSN = int(numberOrZero(products.at(fProdSN, i)));
        row.code = products.at(fCode, i).toString();
        row.desc = products.at(fDesc, i).toString();
        row.unit = products.at(fUnit, i).toString();
        row.active = !isTrueValue(products.at(fExcluded, i));
        row.hasNote = i < notes.size() && notes.at(i);
        const QString code = row.code.trimmed();
        if (!weights.isEmpty())
            for (int w = 0; w < weights.rowCount(); ++w)
                if (weights.at(wCode, w).toString() == code && !weights.at(wCode, w).isNull()) {
                    row.weight = numberOrZero(weights.at(wWeight, w));
                    row.share = numberOrZero(weights.at(wShare, w));
                }
        rows << row;
    }
    return rows;
}

QString InactiveStatusText(int status) {
    switch (status) {
    case 1: return QStringLiteral("Refused to participate");
    case 2: return QStringLiteral("Out of Business");
    case 3: return QStringLiteral("Could not locate");
    case 6: return QStringLiteral("Resending for Reinitiation");
    case 7: return QStringLiteral("Unknown");
    case 8: return QStringLiteral("No relevant product");
    case 9: return QStringLiteral("Not yet initiated");
    default: return {};
    }
}
