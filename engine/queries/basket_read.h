#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/product_row.h"
#include "engine/store/query_result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What a product window read of an outlet's basket: its products and varieties
// (tblProd), their weight rows at the window's weight date (tblProdWeight) and the
// outlet's weight row (tblEstWeight), as stored. Its saves compare them with the stored
// rows before they write, so that a row another window or user saved meanwhile is not
// put back unasked.
class BasketRead {
public:
    BasketRead() = default;
    // products: GetProd's rows of the outlet; weights: its GetProdWtByOutlet rows, of
    // which those at weightDate count (GetAllProdWeight rounds what it gives);
    // outletWeight: GetEstWeight's rows, of which the first is the one kept.
    BasketRead(int estSN, const QueryResult& products, const QueryResult& weights, const QDate& weightDate,
               const QueryResult& outletWeight);

    // The records SaveProd writes of a row: the product or variety and, when it writes a
    // weight or a share, its weight row, each under the outlet, the weight row also under
    // its product or variety as read. A description or unit left empty keeps the stored
    // one and is not compared.
    QList<RecordWrite> rowWrites(const ProductRow& row) const;
    // The outlet's weight row as SaveWeight writes it. Its adjusted weight, which the
    // window's product weights were worked out from, is compared as read: SaveWeight
    // leaves it as it is, unless one typed is given.
    RecordWrite outletWeightWrite(double weight, const QDate& date,
                                  const std::optional<double>& adjustedWeight = std::nullopt) const;
    // The product or variety under code as a delete removes it: refused where it no
    // longer stands as read under its code or its outlet is gone; no column is written.
    RecordWrite rowDeletion(const QString& code, bool isVariety) const;

    // Renames stored, (old code, new code), taken together: the product and weight rows
    // read under each old code are those of its new one, also where one's new code is
    // another's old one.
    void renamed(const QList<std::pair<QString, QString>>& renames);
    // A product or variety deleted at once (its weight rows stay).
    void removed(const QString& code);
    // Whether the window holds a stored product or variety under code: read, or saved since.
    bool holds(const QString& code) const;
    // The writes were stored: what they wrote is what the window holds of the records now.
    void stored(const QList<RecordWrite>& writes);

private:
    static QString recordKey(const QString& table, const QVariantList& key);
    RecordWrite readInto(RecordWrite write) const;

    int estSN_ = 0;
    QDate weightDate_;
    QHash<QString, QHash<QString, QVariant>> read_;  // by record (table and key), by column
};
