/*
 * Turns the stored basket, the product weights and the note flags into the plain rows that the
 * product window puts in its grid, and words the status of an inactive outlet. It touches no
 * widget and no store: its results depend only on what is passed in.
 */
#include "ui/products/product_rows.h"

#include "engine/queries/product_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/product_queries.h"

namespace {

// A value that does not read as a number becomes 0 instead of stopping the load.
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
    // The last row of the result is the spare one, so a result of 4 rows gives 3 grid rows.
    const int count = products.rowCount() - 1;  // the spare row
    for (int i = 0; i < count; ++i) {
        const BasketRow stored = BasketRow::read(products, i);
        ProductGridRow row;
        row.isProduct = isTrueValue(stored.IsProd);
        row.prodSN = int(numberOrZero(stored.ProdSN));
        row.code = stored.Code.toString();
        row.desc = stored.Desc.toString();
        row.unit = stored.Unit.toString();
        row.active = !isTrueValue(stored.Excl_imputation);
        // The flags may be fewer than the rows; a row without a flag counts as having no note.
        row.hasNote = i < notes.size() && notes.at(i);
        // Trimmed for the comparison only; the row keeps the code as stored. The null test below
        // is needed because a null weight code reads as empty text and would otherwise match a
        // product with an empty code.
        const QString code = row.code.trimmed();
        if (!weights.isEmpty())
            for (int w = 0; w < weights.rowCount(); ++w)
                if (const ProductWeightRow weight = ProductWeightRow::read(weights, w);
                    weight.Code.toString() == code && !weight.Code.isNull()) {
                    row.weight = numberOrZero(weight.Weight);
                    row.share = numberOrZero(weight.Share);
                }
        rows << row;
    }
    return rows;
}

// ProductWindow::load() adds this text to its caption for a status other than 5, so an unnamed
// status leaves the caption ending after "Status: ".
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
