/*
 * Holds what was read of one outlet's basket in a hash, by record and then by column, and turns
 * edited rows into writes that carry both the new values and the values read. The constructor
 * fills the hash and readInto looks the writes up in it. Once a save or delete has gone through,
 * renamed, removed and stored bring the hash up to date; without them the next write would be
 * compared with outdated values.
 */
#include "engine/queries/basket_read.h"

#include "engine/queries/outlet_weights.h"
#include "engine/store/product_queries.h"
#include "engine/store/standing_records.h"

namespace {

const QString kProducts = QStringLiteral("tblProd");
const QString kWeights = QStringLiteral("tblProdWeight");
const QString kOutletWeight = QStringLiteral("tblEstWeight");
// Compared as the window read them and never written by its save.
const QString kAdjustedWeight = QStringLiteral("EstAdjWeight");
const QString kProductNumber = QStringLiteral("ProdSN");
// A variety's group: the number of its product, which tells the product it stands under.
const QString kGroup = QStringLiteral("[Group]");
constexpr int kProductCodeLength = 13;

// GetProdWtByOutlet's fields.
enum WeightField { WeightCode = 1, WeightValue = 3, WeightShare = 4, WeightDate = 5 };

void addColumn(RecordWrite& write, const QString& column, const QString& name, const QVariant& value) {
    write.columns << column;
    write.fieldNames << name;
    write.values << value;
}

}  // namespace

BasketRead::BasketRead(int estSN, const QueryResult& products, const QueryResult& weights, const QDate& weightDate,
                       const QueryResult& outletWeight)
    : estSN_(estSN) {
    // GetProd's last row is spare.
    for (int r = 0; r + 1 < products.rowCount(); ++r) {
        const BasketRow row = BasketRow::read(products, r);
        // Codes are trimmed here and where the writes are built, or padded ones would not match.
        // The column names must be spelled as in the writes, brackets included, since readInto
        // finds them by text.
        read_.insert(recordKey(kProducts, {estSN, row.Code.toString().trimmed()}),
                     {{kProductNumber, row.ProdSN},
                      {kGroup, row.Group},
                      {QStringLiteral("[Desc]"), row.Desc},
                      {QStringLiteral("[Unit]"), row.Unit},
                      {QStringLiteral("Excl_imputation"), row.Excl_imputation}});
    }
    // Without a valid date no weight row is kept. The date is part of the key, so a weight edited
    // for another date finds no record here and its write carries nothing read.
    for (int r = 0; weightDate.isValid() && r < weights.rowCount(); ++r)
        if (toDate(weights.cell(r, WeightDate)) == weightDate)
            read_.insert(recordKey(kWeights, {estSN, weights.cell(r, WeightCode).toString().trimmed(), weightDate}),
                         {{QStringLiteral("Weight"), weights.cell(r, WeightValue)},
                          {QStringLiteral("Share"), weights.cell(r, WeightShare)}});
    if (!outletWeight.isEmpty()) {
        const OutletWeightRow first = OutletWeightRow::read(outletWeight, 0);
        read_.insert(recordKey(kOutletWeight, {estSN}), {{QStringLiteral("[Date]"), first.Date},
                                                         {QStringLiteral("EstWeight"), first.EstWeight},
                                                         {kAdjustedWeight, first.EstAdjWeight}});
    }
}

// The separator keeps the parts apart: outlet 1 with code 23 and outlet 12 with code 3 would
// otherwise share a key. renamed relies on it too, to tell where a code ends.
QString BasketRead::recordKey(const QString& table, const QVariantList& key) {
    QString text = table;
    for (const QVariant& part : key)
        text += QLatin1Char('\x1f') + part.toString();
    return text;
}

// Call it after the last addColumn: it takes one value read per column, in column order. For a
// record not held, read stays unset, which rowWrites takes as a new row; a column missing from a
// held record gives a null value.
RecordWrite BasketRead::readInto(RecordWrite write) const {
    const auto found = read_.constFind(recordKey(write.table, write.key));
    if (found == read_.constEnd())
        return write;
    QVariantList read;
    for (const QString& column : write.columns)
        read << found->value(column);
    write.read = read;
    return write;
}

QList<RecordWrite> BasketRead::rowWrites(const ProductRow& row) const {
    const QString code = row.code.trimmed();
    RecordWrite basket;
    basket.label = (row.isVariety ? QStringLiteral("Variety ") : QStringLiteral("Product ")) + code;
    basket.table = kProducts;
    basket.keyColumns = {QStringLiteral("EstSN"), QStringLiteral("[Code]")};
    basket.key = {estSN_, code};
    // Another record under the code since (two codes swapped) is no record to write over:
    // a product tells by its number, a variety by its product's.
    if (!row.isVariety) {
        addColumn(basket, kProductNumber, QStringLiteral("number"), row.prodSN);
        basket.identity = {kProductNumber};
    } else if (const auto found = read_.constFind(recordKey(kProducts, basket.key)); found != read_.constEnd()) {
        // The group is given back with the value read. A variety with no record read gets no
        // identity column, as there is no product number to compare.
        addColumn(basket, kGroup, QStringLiteral("product number"), found->value(kGroup));
        basket.identity = {kGroup};
    }
    if (!row.desc.isEmpty())
        addColumn(basket, QStringLiteral("[Desc]"), QStringLiteral("description"), row.desc);
    if (!row.unit.isEmpty())
        addColumn(basket, QStringLiteral("[Unit]"), QStringLiteral("unit"), row.unit);
    // Stored the other way round: an active row gives false. Unlike description and unit, this
    // column is added whatever its value.
    addColumn(basket, QStringLiteral("Excl_imputation"), QStringLiteral("inactive"), !row.active);
    basket.under = {standingOutlet(estSN_)};
    QList<RecordWrite> writes{readInto(basket)};
    if (!row.weight && !row.share)
        return writes;
    RecordWrite weight;
    weight.label = QStringLiteral("Weight of %1 at %2").arg(code, dateToMonth(row.weightDate));
    weight.table = kWeights;
    weight.keyColumns = {QStringLiteral("EstSN"), QStringLiteral("[Code]"), QStringLiteral("[Date]")};
    weight.key = {estSN_, code, row.weightDate};
    if (row.weight)
        addColumn(weight, QStringLiteral("Weight"), QStringLiteral("weight"), *row.weight);
    if (row.share)
        addColumn(weight, QStringLiteral("Share"), QStringLiteral("share"), *row.share);
    // Under the product or variety as read; a row new in the window has none yet.
    weight.under = writes.first().read ? standingOutletAndCode(estSN_, code) : basket.under;
    writes << readInto(weight);
    return writes;
}

RecordWrite BasketRead::outletWeightWrite(double weight, const QDate& date,
                                          const std::optional<double>& adjustedWeight) const {
    RecordWrite write;
    write.label = QStringLiteral("Outlet weight");
    write.table = kOutletWeight;
    write.keyColumns = {QStringLiteral("EstSN")};
    write.key = {estSN_};
    addColumn(write, QStringLiteral("[Date]"), QStringLiteral("weight date"), date);
    addColumn(write, QStringLiteral("EstWeight"), QStringLiteral("outlet weight"), weight);
    const auto found = read_.constFind(recordKey(kOutletWeight, write.key));
    // Without a typed value the column repeats the one read, so both sides agree; with no row read
    // it is null.
    addColumn(write, kAdjustedWeight, QStringLiteral("adjusted weight"),
              adjustedWeight              ? QVariant(*adjustedWeight)
              : found == read_.constEnd() ? QVariant()
                                          : found->value(kAdjustedWeight));
    write.under = {standingOutlet(estSN_)};
    return readInto(write);
}

RecordWrite BasketRead::rowDeletion(const QString& code, bool isVariety) const {
    RecordWrite write;
    write.label = (isVariety ? QStringLiteral("Variety ") : QStringLiteral("Product ")) + code.trimmed();
    write.table = kProducts;
    write.keyColumns = {QStringLiteral("EstSN"), QStringLiteral("[Code]")};
    write.key = {estSN_, code.trimmed()};
    // The record read still under its code: a product by its number, a variety by its product's.
    const QString identity = isVariety ? kGroup : kProductNumber;
    write.columns = {identity};
    write.fieldNames = {isVariety ? QStringLiteral("product number") : QStringLiteral("number")};
    write.identity = {identity};
    write.under = {standingOutlet(estSN_)};
    write = readInto(write);
    // The value read is repeated so that values match columns in number; with no record read a
    // single null takes its place.
    write.values = write.read.value_or(QVariantList{QVariant()});
    return write;
}

// Records are taken out of read_ into moved and put back only after the last rename. With A to B
// and B to A, inserting at once would overwrite B's record before it was taken.
void BasketRead::renamed(const QList<std::pair<QString, QString>>& renames) {
    QHash<QString, QHash<QString, QVariant>> moved;
    for (const auto& [from, to] : renames)
        for (const QString& table : {kProducts, kWeights}) {
            const QString prefix = recordKey(table, {estSN_, from.trimmed()});
            const QString renamed = recordKey(table, {estSN_, to.trimmed()});
            const QStringList keys = read_.keys();
            // Weight keys go on after the code with the separator and a date, which mid carries
            // over; requiring the separator keeps code 12 from catching 123. The loop runs over a
            // copy of the keys because take changes the hash.
            for (const QString& key : keys)
                if (key == prefix || (table == kWeights && key.startsWith(prefix + QLatin1Char('\x1f'))))
                    moved.insert(renamed + key.mid(prefix.size()), read_.take(key));
        }
    read_.insert(moved);
}

void BasketRead::removed(const QString& code) { read_.remove(recordKey(kProducts, {estSN_, code.trimmed()})); }

bool BasketRead::holds(const QString& code) const {
    return read_.contains(recordKey(kProducts, {estSN_, code.trimmed()}));
}

// Products must come before their varieties in the list: a variety's group is looked up as the
// number of the product under the first 13 characters of its code, and falls back to the value in
// the write when that product is not held.
void BasketRead::stored(const QList<RecordWrite>& writes) {
    for (const RecordWrite& write : writes) {
        // Creates the record when it was not held, so a row saved as new is compared from then on.
        // The reference stays valid because the loop below only looks things up in read_.
        QHash<QString, QVariant>& record = read_[recordKey(write.table, write.key)];
        for (int i = 0; i < write.columns.size(); ++i) {
            const QString& column = write.columns.at(i);
            QVariant value = write.values.value(i);
            if (column == kAdjustedWeight)
                value = write.read ? write.read->value(i) : QVariant();
            else if (column == kGroup)
                // A variety is saved into the group of its product, whose row came before.
                value =
                    read_.value(recordKey(kProducts, {estSN_, write.key.value(1).toString().left(kProductCodeLength)}))
                        .value(kProductNumber, value);
            record.insert(column, value);
        }
    }
}
