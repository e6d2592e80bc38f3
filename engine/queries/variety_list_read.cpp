/*
 * Puts variety codes into the generic shape that WholeListRead compares, keyed by parent and code.
 * The list as read is kept at construction; writes converts the rows to save and the rows stored
 * now in the same way, so all three can be compared.
 */
#include "engine/queries/variety_list_read.h"

namespace {

QList<ListedRow> listed(const QString& parent, const QList<VarietyCode>& rows) {
    QList<ListedRow> listed;
    for (const VarietyCode& row : rows)
        listed.append({{parent, row.vCode.toString()}, {row.vCode, row.vDesc, row.IsActive}});
    return listed;
}

RecordWrite varietyCodeRecord() {
    RecordWrite shape;
    shape.table = QStringLiteral("tblCountryVCode");
    // Key, columns and field names match by position what listed builds; the record's label also
    // relies on vCode being the second key part.
    shape.keyColumns = {QStringLiteral("vParent"), QStringLiteral("vCode")};
    shape.columns = {QStringLiteral("vCode"), QStringLiteral("vDesc"), QStringLiteral("IsActive")};
    shape.fieldNames = {QStringLiteral("code"), QStringLiteral("description"), QStringLiteral("active")};
    return shape;
}

}  // namespace

VarietyListRead::VarietyListRead(const QString& parent, const QList<VarietyCode>& read)
    : parent_(parent),
      read_(
          varietyCodeRecord(),
          [](const QVariantList& key) { return QStringLiteral("Variety code ") + key.at(1).toString(); },
          listed(parent, read)) {}

QList<RecordWrite> VarietyListRead::writes(const QList<VarietyCode>& rows, const QList<VarietyCode>& storedNow) const {
    return read_.writes(listed(parent_, rows), listed(parent_, storedNow));
}
