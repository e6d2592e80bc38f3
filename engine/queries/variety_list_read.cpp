#include "engine/queries/variety_list_read.h"

namespace {

QHash<QString, VarietyCode> byCode(const QList<VarietyCode>& rows) {
    QHash<QString, VarietyCode> codes;
    for (const VarietyCode& row : rows)
        if (const QString code = row.vCode.toString(); !codes.contains(code))
            codes.insert(code, row);
    return codes;
}

QVariantList valuesOf(const VarietyCode& row) { return {row.vCode, row.vDesc, row.IsActive}; }

}  // namespace

VarietyListRead::VarietyListRead(const QString& parent, const QList<VarietyCode>& read)
    : parent_(parent), read_(byCode(read)) {}

QList<RecordWrite> VarietyListRead::writes(const QList<VarietyCode>& rows, const QList<VarietyCode>& storedNow) const {
    const QHash<QString, VarietyCode> kept = byCode(rows);
    QStringList codes;
    for (const QList<VarietyCode>* list : {&rows, &storedNow})
        for (const VarietyCode& row : *list)
            codes << row.vCode.toString();
    // A code read and gone from both is removed by neither.
    codes.removeDuplicates();
    QList<RecordWrite> writes;
    for (const QString& code : codes) {
        RecordWrite write;
        write.label = QStringLiteral("Variety code ") + code;
        write.table = QStringLiteral("tblCountryVCode");
        write.keyColumns = {QStringLiteral("vParent"), QStringLiteral("vCode")};
        write.key = {parent_, code};
        write.columns = {QStringLiteral("vCode"), QStringLiteral("vDesc"), QStringLiteral("IsActive")};
        write.fieldNames = {QStringLiteral("code"), QStringLiteral("description"), QStringLiteral("active")};
        if (const auto found = read_.constFind(code); found != read_.constEnd())
            write.read = valuesOf(*found);
        const auto own = kept.constFind(code);
        write.values = own == kept.constEnd() ? QVariantList{QVariant(), QVariant(), QVariant()} : valuesOf(*own);
        writes << write;
    }
    return writes;
}
