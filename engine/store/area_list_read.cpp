#include "engine/store/area_list_read.h"

namespace {

// The first description of each name in rows.
QHash<QString, QVariant> byName(const QList<AreaRow>& rows) {
    QHash<QString, QVariant> names;
    for (const AreaRow& row : rows)
        if (const QString name = row.AreaCode.toString(); !names.contains(name))
            names.insert(name, row.AreaDesc);
    return names;
}

}  // namespace

AreaListRead::AreaListRead(const QList<AreaRow>& read) : read_(byName(read)) {}

QList<RecordWrite> AreaListRead::writes(const QList<AreaRow>& rows, const QList<AreaRow>& storedNow) const {
    const QHash<QString, QVariant> kept = byName(rows);
    QStringList names;
    for (const QList<AreaRow>* list : {&rows, &storedNow})
        for (const AreaRow& row : *list)
            names << row.AreaCode.toString();
    // A name read and gone from both is removed by neither.
    names.removeDuplicates();
    QList<RecordWrite> writes;
    for (const QString& name : names) {
        RecordWrite write;
        write.label = QStringLiteral("Area ") + name;
        write.table = QStringLiteral("tblArea");
        write.keyColumns = {QStringLiteral("AreaCode")};
        write.order = QStringLiteral("ID");  // the list's order: the first row of a name counts
        write.key = {name};
        write.columns = {QStringLiteral("AreaCode"), QStringLiteral("AreaDesc")};
        write.fieldNames = {QStringLiteral("name"), QStringLiteral("description")};
        if (const auto found = read_.constFind(name); found != read_.constEnd())
            write.read = QVariantList{name, *found};
        const auto own = kept.constFind(name);
        write.values = own == kept.constEnd() ? QVariantList{QVariant(), QVariant()} : QVariantList{name, *own};
        writes << write;
    }
    return writes;
}
