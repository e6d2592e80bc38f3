/*
 * Puts area rows into the generic shape that WholeListRead compares, keyed by area name. The list
 * read at construction is the base, and writes sets the rows to save and the rows stored now
 * against it.
 */
#include "engine/store/area_list_read.h"

namespace {

QList<ListedRow> listed(const QList<AreaRow>& rows) {
    QList<ListedRow> listed;
    for (const AreaRow& row : rows) {
        // The name serves as text for both the key and the first value, so the two agree; the
        // values must keep the order of columns in areaRecord.
        const QString name = row.AreaCode.toString();
        listed.append({{name}, {name, row.AreaDesc}});
    }
    return listed;
}

RecordWrite areaRecord() {
    RecordWrite shape;
    shape.table = QStringLiteral("tblArea");
    shape.keyColumns = {QStringLiteral("AreaCode")};
    shape.order = QStringLiteral("ID");  // the list's order: the first row of a name counts
    shape.columns = {QStringLiteral("AreaCode"), QStringLiteral("AreaDesc")};
    shape.fieldNames = {QStringLiteral("name"), QStringLiteral("description")};
    return shape;
}

}  // namespace

AreaListRead::AreaListRead(const QList<AreaRow>& read)
    : read_(
          areaRecord(), [](const QVariantList& key) { return QStringLiteral("Area ") + key.at(0).toString(); },
          listed(read)) {}

QList<RecordWrite> AreaListRead::writes(const QList<AreaRow>& rows, const QList<AreaRow>& storedNow) const {
    return read_.writes(listed(rows), listed(storedNow));
}
