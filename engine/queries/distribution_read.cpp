/*
 * Keeps the weights as they were read and attaches them to the writes of a later save. The
 * constructor fills two hashes, itemWrite and productWrite look the old values up and put them
 * into RecordWrite::read, and stored carries written values back into the hashes, so that the next
 * save compares with those. Call stored only after the writes succeeded.
 */
#include "engine/queries/distribution_read.h"

namespace {

// The separator keeps pairs apart that would otherwise join alike: outlet 1 with code "12" and
// outlet 11 with code "2" would both give "112".
QString productKey(int estSN, const QString& code) { return QString::number(estSN) + QLatin1Char('\x1f') + code; }

}  // namespace

// If a key comes twice, the later row replaces the earlier one.
DistributionRead::DistributionRead(const QString& area, const QList<ItemWeightRow>& items,
                                   const QList<AreaProductWeightRow>& products, const QDate& date)
    : area_(area), date_(date) {
    for (const ItemWeightRow& item : items)
        items_.insert(item.ItemCode.toString(), item.Weight);
    for (const AreaProductWeightRow& product : products)
        products_.insert(productKey(product.EstSN.toInt(), product.Code.toString()), {product.Weight, product.Share});
}

RecordWrite DistributionRead::itemWrite(const QString& itemCode, double weight) const {
    RecordWrite write;
    write.label = QStringLiteral("Item weight of %1 in %2").arg(itemCode, area_);
    write.table = QStringLiteral("tblItemWeight");
    write.keyColumns = {QStringLiteral("ItemCode"), QStringLiteral("Area")};
    write.key = {itemCode, area_};
    write.columns = {QStringLiteral("Weight")};
    write.fieldNames = {QStringLiteral("weight")};
    write.values = {weight};
    // An item that was not among the rows read leaves read unset, which differs from an item read
    // with a Null weight: that one gives a list holding one Null.
    if (const auto found = items_.constFind(itemCode); found != items_.constEnd())
        write.read = QVariantList{*found};
    return write;
}

std::optional<RecordWrite> DistributionRead::productWrite(int estSN, const QString& code, const QDate& date,
                                                          std::optional<double> weight,
                                                          std::optional<double> share) const {
    if (!weight && !share)
        return std::nullopt;
    RecordWrite write;
    write.label = QStringLiteral("Weight of %1 of outlet %2 at %3").arg(code).arg(estSN).arg(dateToMonth(date));
    write.table = QStringLiteral("tblProdWeight");
    write.keyColumns = {QStringLiteral("EstSN"), QStringLiteral("[Code]"), QStringLiteral("[Date]")};
    write.key = {estSN, code, date};
    // The hash holds rows of date_ alone, so for another date nothing counts as read, even when
    // the product is known.
    const auto found = date == date_ ? products_.constFind(productKey(estSN, code)) : products_.constEnd();
    // Grows in step with columns and values, so position i means the same column in all three:
    // with a share alone, its old value stands at 0.
    QVariantList read;
    if (weight) {
        write.columns << QStringLiteral("Weight");
        write.fieldNames << QStringLiteral("weight");
        write.values << *weight;
        read << (found == products_.constEnd() ? QVariant() : found->value(0));
    }
    if (share) {
        write.columns << QStringLiteral("Share");
        write.fieldNames << QStringLiteral("share");
        write.values << *share;
        read << (found == products_.constEnd() ? QVariant() : found->value(1));
    }
    if (found != products_.constEnd())
        write.read = read;
    return write;
}

void DistributionRead::stored(const QList<RecordWrite>& writes) {
    for (const RecordWrite& write : writes) {
        if (write.table == QLatin1String("tblItemWeight")) {
            items_.insert(write.key.value(0).toString(), write.values.value(0));
            continue;
        }
        // Taking in a row of another date would overwrite what was read for date_. The key
        // positions used here are those productWrite sets: outlet, code, date.
        if (toDate(write.key.value(2)) != date_)
            continue;
        // A product without an entry gets one here, and the resize gives it two invalid values. A
        // column that was not written keeps its old value: {3, 40} after a write of Share 50
        // becomes {3, 50}.
        QVariantList& read = products_[productKey(write.key.value(0).toInt(), write.key.value(1).toString())];
        read.resize(2);
        for (int i = 0; i < write.columns.size(); ++i)
            read[write.columns.at(i) == QLatin1String("Weight") ? 0 : 1] = write.values.value(i);
    }
}
