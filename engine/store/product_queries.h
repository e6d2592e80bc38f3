#pragma once

#include "engine/store/engine_core.h"

#include <QVariant>

// One row of GetProd or of GetProdAndPrice by its fields, as stored. GetProd's rows hold
// 0 for Date and Value1 and have no flags.
struct BasketRow {
    QVariant EstSN, Code, ProdSN, Group, IsProd, Desc, Unit, Date, Value1, Excl_imputation, Last_Updated, EstName,
        EstID, Value1_Flag, Value2_Flag;

    static BasketRow read(const QueryResult& rows, int row);
};

// One row of GetEstProd by its fields, as stored.
struct EstProdRow {
    QVariant EstID, EstName, EstSICcode, EstSICdesc, EstWeight, ProdSN, Code, Desc, Weight, Share, IsProd, Unit, EstSN;

    static constexpr int kFields = 13;
    // The rows of a GetEstProd result in its order (also of several appended); none when
    // Empty.
    static QList<EstProdRow> rowsOf(const QueryResult& rows);
};

// The reads of the outlets' baskets. Rows put a product before its varieties.
class ProductQueries : public virtual EngineCore {
public:
    // Products and varieties of one outlet (or, with 0, of every outlet) of status 5,
    // by group and code, with one spare row. Fields: 0 EstSN, 1 Code, 2 ProdSN, 3 Group,
    // 4 IsProd, 5 Desc, 6 Unit, 7 0, 8 0, 9 Excl_imputation, 10 Last_Updated, 11 EstName,
    // 12 EstID.
    QueryResult GetProd(int EstSN = 0) const;
    // One row per price of the products and varieties of outlets of status 5, by group,
    // product before varieties, code and date, with one spare row. Fields: 0 EstSN, 1 Code,
    // 2 ProdSN, 3 Group, 4 IsProd, 5 Desc, 6 Unit, 7 Date, 8 Value1, 9 Excl_imputation,
    // 10 Last_Updated, 11 EstName, 12 EstID, 13 Value1_Flag, 14 Value2_Flag.
    QueryResult GetProdAndPrice(int EstSN = 0) const;
    // The outlet's products and varieties with their weights, any status; a row needs the
    // outlet's weight row and the product's weight row. Fields: 0 EstID, 1 EstName,
    // 2 EstSICcode, 3 EstSICdesc, 4 EstWeight, 5 ProdSN, 6 Code, 7 Desc, 8 Weight, 9 Share,
    // 10 IsProd, 11 Unit, 12 EstSN.
    QueryResult GetEstProd(int EstSN) const;
    // The distinct priced codes of every outlet, optionally those whose description
    // contains strSearch (any case). Fields: 0 Code, 1 Desc, 2 IsProd.
    QueryResult GetActiveProdList(const QString& strSearch = {}) const;
    // Every (outlet, code) pair of the baskets into ProdCode (fields 0 EstSN, 1 Code);
    // False, ProdCode untouched, when there is none or on any error.
    bool GetAllProdCode(QueryResult& ProdCode) const;
    // The active products and varieties of outlets of status 5 whose code begins with
    // ProdCode, by outlet, group and code, with one spare row. Fields 0 to 12 as GetProd,
    // 13 EstSICcode.
    QueryResult GetProdListByProdCode(const QString& ProdCode) const;
};
