/*
 * Builds the SELECTs over the outlets' baskets and hands back their results, with two readers that
 * turn result rows into structs. The readers go by field position, so the column order of a SELECT
 * and the order of the struct's members have to change together. Values from callers travel as
 * bound parameters, in the order of the question marks in the text. A failing read goes through
 * the guarded wrappers in most methods, while GetAllProdCode turns it into false.
 */
#include "engine/store/product_queries.h"

namespace {

// The outlet status of the outlets that are compiled.
constexpr int kCompiledStatus = 5;

// The fields of GetProd, with the product window's two zero columns.
const char* const kProdFields =
    "SELECT p.EstSN, p.[Code], p.ProdSN, p.[Group], p.IsProd, p.[Desc], p.[Unit], 0 AS Weight, 0 AS Share, "
    "p.Excl_imputation, p.Last_Updated, e.EstName, e.EstID";

// A LIKE pattern that matches text literally, escaped with "!".
QString literalPattern(const QString& text) {
    // The escape character is doubled first, or the "!" put before "%" and "_" would itself be
    // doubled. "5%_a!" becomes "5%_a!!", then "5!%_a!!", then "5!%!_a!!". The query has to say
    // ESCAPE '!' for this to hold.
    QString out = text;
    out.replace(QLatin1Char('!'), QStringLiteral("!!"));
    out.replace(QLatin1Char('%'), QStringLiteral("!%"));
    out.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return out;
}

// The outlet filter: one outlet, or every outlet when EstSN is 0.
SqlStatement withOutlet(QString text, int EstSN, const QString& order) {
    // The text passed in must end inside a WHERE clause whose one question mark is the status: the
    // status is bound first, and the outlet's AND is appended after it.
    QVariantList params{kCompiledStatus};
    if (EstSN != 0) {
        text += QStringLiteral(" AND p.EstSN = ?");
        params << EstSN;
    }
    return {text + QStringLiteral(" ORDER BY ") + order, params};
}

}  // namespace

BasketRow BasketRow::read(const QueryResult& rows, int row) {
    // GetProd's rows stop at field 12, so the two flags come back as invalid QVariants instead of
    // reading past the row.
    const auto field = [&](int f) { return f < rows.fieldCount() ? rows.cell(row, f) : QVariant(); };
    return {field(0), field(1), field(2),  field(3),  field(4),  field(5),  field(6), field(7),
            field(8), field(9), field(10), field(11), field(12), field(13), field(14)};
}

QList<EstProdRow> EstProdRow::rowsOf(const QueryResult& rows) {
    QList<EstProdRow> list;
    // Cells 0 to 12 are read without a bounds test, so the result needs GetEstProd's thirteen
    // columns.
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        list.append({rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2), rows.cell(r, 3), rows.cell(r, 4),
                     rows.cell(r, 5), rows.cell(r, 6), rows.cell(r, 7), rows.cell(r, 8), rows.cell(r, 9),
                     rows.cell(r, 10), rows.cell(r, 11), rows.cell(r, 12)});
    return list;
}

QueryResult ProductQueries::GetProd(int EstSN) const {
    return guardedAs(QStringLiteral("GetProd"), [&] {
        // A variety's Group is its product's number and its code begins with the product's, so
        // ordering by group and code puts the product first.
        return readRows(withOutlet(QString::fromUtf8(kProdFields) +
                                       QStringLiteral(" FROM tblEst e INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                                                      "WHERE e.EstStatus = ?"),
                                   EstSN, QStringLiteral("p.[Group], p.[Code]")),
                        true);
    });
}

QueryResult ProductQueries::GetProdAndPrice(int EstSN) const {
    return guarded("GetProdAndPrice", [&] {
        // The inner join drops a code without a price; SaveProd's placeholder price keeps a saved
        // one in this list.
        return readRows(withOutlet(QStringLiteral(
                                       "SELECT p.EstSN, p.[Code], p.ProdSN, p.[Group], p.IsProd, p.[Desc], p.[Unit], "
                                       "r.[Date], r.Value1, p.Excl_imputation, p.Last_Updated, e.EstName, e.EstID, "
                                       "r.Value1_Flag, r.Value2_Flag FROM tblEst e "
                                       "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                                       "INNER JOIN tblPrice r ON r.EstSN = p.EstSN AND r.[Code] = p.[Code] "
                                       "WHERE e.EstStatus = ?"),
                                   EstSN, QStringLiteral("p.[Group], p.IsProd DESC, p.[Code], r.[Date]")),
                        true);
    });
}

QueryResult ProductQueries::GetEstProd(int EstSN) const {
    return guarded("GetEstProd", [&] {
        // The weight join does not look at the date, so a code with weight rows on two dates comes
        // back twice. Here 0 is no wildcard for the outlet.
        return readRows(
            {"SELECT e.EstID, e.EstName, e.EstSICcode, e.EstSICdesc, ew.EstWeight, p.ProdSN, p.[Code], p.[Desc], "
             "w.Weight, w.Share, p.IsProd, p.[Unit], e.EstSN FROM tblEst e "
             "INNER JOIN tblEstWeight ew ON e.EstSN = ew.EstSN "
             "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
             "INNER JOIN tblProdWeight w ON w.EstSN = p.EstSN AND w.[Code] = p.[Code] "
             "WHERE e.EstSN = ? ORDER BY p.[Code], e.EstID, p.[Group]",
             {EstSN}});
    });
}

QueryResult ProductQueries::GetActiveProdList(const QString& strSearch) const {
    // The distinct rows first, then one existence test each: a join would pair every
    // product row with every price of its code before DISTINCT folds them again.
    SqlStatement list("SELECT d.[Code], d.[Desc], d.IsProd FROM (SELECT DISTINCT [Code], [Desc], IsProd FROM tblProd");
    if (!strSearch.isEmpty()) {
        list.text += QStringLiteral(" WHERE LOWER([Desc]) LIKE ? ESCAPE '!'");
        // Both sides are lowered: "Milk_2" is searched as "%milk!_2%".
        list.params << QStringLiteral("%") + literalPattern(strSearch.toLower()) + QStringLiteral("%");
    }
    // The price may belong to another outlet, since only the code is compared.
    list.text += QStringLiteral(") d WHERE EXISTS (SELECT 1 FROM tblPrice r WHERE r.[Code] = d.[Code]) "
                                "ORDER BY d.[Code], d.[Desc]");
    return readRows(list);
}

bool ProductQueries::GetAllProdCode(QueryResult& ProdCode) const {
    try {
        // Read into a local first, so that the caller's result stays as it was on failure.
        const QueryResult pairs = readRows("SELECT DISTINCT EstSN, [Code] FROM tblProd ORDER BY EstSN, [Code]");
        if (pairs.isEmpty())
            return false;
        ProdCode = pairs;
        return true;
    } catch (const AppError&) {
        return false;
    }
}

QueryResult ProductQueries::GetProdListByProdCode(const QString& ProdCode) const {
    return guarded("GetProdListByProdCodeErr", [&] {
        // EstSICcode lands in field 13, where BasketRow::read expects Value1_Flag, so these rows
        // do not suit that reader. An empty ProdCode gives the pattern "%", which matches every
        // code.
        return readRows({QString::fromUtf8(kProdFields) +
                             QStringLiteral(
                                 ", e.EstSICcode FROM tblEst e INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                                 "WHERE p.[Code] LIKE ? ESCAPE '!' AND e.EstStatus = ? AND p.Excl_imputation = FALSE "
                                 "ORDER BY p.EstSN, p.[Group], p.[Code]"),
                         {literalPattern(ProdCode) + QStringLiteral("%"), kCompiledStatus}},
                        true);
    });
}
