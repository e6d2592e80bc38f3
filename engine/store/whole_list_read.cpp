/*
 * Compares a list as it was read with the list to be saved and builds the records of the save. The
 * constructor keeps the values by key and the order of the chosen key parts; writes() returns
 * nothing when both are unchanged, and otherwise one record for each distinct key of the new list
 * and the stored one.
 */
#include "engine/store/whole_list_read.h"

#include <QSet>
#include <QStringList>

namespace {

// The separator keeps the parts apart: without it the keys (1, 23) and (12, 3) would both read
// "123".
QString keyText(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& part : key)
        parts << part.toString();
    return parts.join(QLatin1Char('\x1f'));
}

QHash<QString, QVariantList> byKey(const QList<ListedRow>& rows) {
    QHash<QString, QVariantList> values;
    for (const ListedRow& row : rows)
        if (const QString key = keyText(row.key); !values.contains(key))
            values.insert(key, row.values);
    return values;
}

}  // namespace

// readOrder_ is declared last in the class and so initialised last; orderOf needs orderedParts_
// filled by then.
WholeListRead::WholeListRead(RecordWrite shape, Label label, const QList<ListedRow>& read, QList<int> orderedParts)
    : shape_(std::move(shape)), label_(std::move(label)), read_(byKey(read)), orderedParts_(std::move(orderedParts)),
      readOrder_(orderOf(read)) {}

// One list per ordered part, without repeats: rows showing B, A, B give B, A.
QList<QStringList> WholeListRead::orderOf(const QList<ListedRow>& rows) const {
    QList<QStringList> order;
    for (const int part : orderedParts_) {
        QStringList values;
        QSet<QString> seen;
        for (const ListedRow& row : rows)
            if (const QString value = row.key.value(part).toString(); !seen.contains(value)) {
                seen.insert(value);
                values << value;
            }
        order << values;
    }
    return order;
}

QList<RecordWrite> WholeListRead::writes(const QList<ListedRow>& rows, const QList<ListedRow>& storedNow) const {
    const QHash<QString, QVariantList> kept = byKey(rows);
    if (isAsRead(kept) && orderOf(rows) == readOrder_)
        return {};
    QList<RecordWrite> writes;
    QSet<QString> seen;
    // The new rows go first, so the records follow their order; keys found only in storedNow come
    // after them and are removed.
    for (const QList<ListedRow>* list : {&rows, &storedNow})
        for (const ListedRow& row : *list) {
            // A key read and gone from both is removed by neither.
            const QString key = keyText(row.key);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            RecordWrite write = shape_;
            write.label = label_(row.key);
            write.key = row.key;
            if (const auto found = read_.constFind(key); found != read_.constEnd())
                write.read = *found;
            const auto own = kept.constFind(key);
            write.values = own == kept.constEnd() ? QVariantList(write.columns.size()) : *own;
            writes << write;
        }
    return writes;
}

// With equal sizes, finding each kept key in read_ proves that the two key sets are the same, so
// no second loop over read_ is needed.
bool WholeListRead::isAsRead(const QHash<QString, QVariantList>& kept) const {
    if (kept.size() != read_.size())
        return false;
    for (auto row = kept.cbegin(); row != kept.cend(); ++row) {
        const auto found = read_.constFind(row.key());
        if (found == read_.constEnd())
            return false;
        RecordWrite write = shape_;
        write.values = row.value();
        write.read = *found;
        if (!writesWhatWasRead(write))
            return false;
    }
    return true;
}
