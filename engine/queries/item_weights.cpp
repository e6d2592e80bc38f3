#include "engine/queries/item_weights.h"

#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/record_locks.h"
#include "platform/workbook/cell_address.h"

namespace {

bool isEmptyCell(const QVariant& cell) { return !cell.isValid() || cell.isNull() || cell.toString().isEmpty(); }

// The weight of an item row of the sheet in the area of column col (both from 0, the
// sheet's A1 at 0, 0): an empty cell as Null, a text that is no number as 0; one below 0
// is refused, naming the cell.
QVariant readWeight(const QList<QVariantList>& sheet, int row, int col) {
    const QVariant cell = sheet.at(row).value(col);
    if (isEmptyCell(cell))
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double weight = readNumber(cell, &ok);
    if (!ok)
        return 0.0;
    BelowZero::requireWeight(weight, [&] {
        return QStringLiteral("Cell %1%2, the weight of item %3 in area %4,")
            .arg(CellAddress::ColumnLetters(col + 1))
            .arg(row + 1)
            .arg(sheet.at(row).value(0).toString().trimmed(), sheet.first().value(col).toString().trimmed());
    });
    return weight;
}

// A column without an area heading holding anything (a user's own figures beside the
// weights) would store weights of no area: refused, naming the column.
void requireAreaHeadings(const QList<QVariantList>& inArr) {
    const QVariantList& headings = inArr.first();
    for (int c = 3; c < headings.size(); ++c) {
        if (!headings.at(c).toString().trimmed().isEmpty())
            continue;
        for (int r = 1; r < inArr.size(); ++r)
            if (!isEmptyCell(inArr.at(r).value(c)))
                throw AppError(ErrorNumber::Refused,
                               QStringLiteral("Column %1 holds values but no area in its first row, and every weight "
                                              "is stored for an area. Nothing has been saved to the database: head "
                                              "the column with an area, or clear it.")
                                   .arg(CellAddress::ColumnLetters(c + 1)));
    }
}

[[noreturn]] void refuseNoWeights() {
    throw AppError(ErrorNumber::Refused,
                   QStringLiteral("The sheet holds no item weight: no area in its first row from column D on, or no "
                                  "item with a code below it. Nothing has been saved to the database, and the item "
                                  "weights stored stay as they are."));
}

}  // namespace

QList<ItemWeightRow> ItemWeightRow::sheetRows(const QList<QVariantList>& inArr) {
    QList<ItemWeightRow> rows;
    if (inArr.isEmpty())
        refuseNoWeights();
    requireAreaHeadings(inArr);
    const QVariantList& headings = inArr.first();
    for (int c = 3; c < headings.size(); ++c) {
        // A column with neither an area nor a value is no area's.
        if (headings.at(c).toString().trimmed().isEmpty())
            continue;
        for (int r = 1; r + 1 < inArr.size(); ++r) {
            const QVariantList& row = inArr.at(r);
            if (isEmptyCell(row.value(0)))
                continue;
            rows.append({row.value(0).toString(), row.value(2),
                         requireSheetInteger(row.value(1), QStringLiteral("the level")), headings.at(c).toString(),
                         readWeight(inArr, r, c)});
        }
    }
    // The save replaces the whole table: a sheet with nothing to store would empty it.
    if (rows.isEmpty())
        refuseNoWeights();
    return rows;
}

bool ItemWeightStore::SaveItemWeight(const QList<QVariantList>& inArr, const QList<RecordWrite>* checked) const {
    return guarded("SaveItemWeight", [&] {
        const QList<ItemWeightRow> rows = ItemWeightRow::sheetRows(inArr);
        // Emptied and filled in one transaction, not emptied by the caller and filled one
        // area column at a time: a sheet refused half-way leaves the old weights whole.
        inTransaction([&](Transaction& tx) {
            RecordLocks().rowsWhere(QStringLiteral("tblItemWeight")).take(tx);
            if (checked)
                requireWholeListChecked(tx, *checked, {QStringLiteral("SELECT ItemCode, Area FROM tblItemWeight")},
                                        QStringLiteral("Item %1 in area %2"));
            tx.exec("DELETE FROM tblItemWeight");
            const SqlStatement insert(QStringLiteral("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, "
                                                     "Weight, ItemSeq) VALUES (?, ?, ?, ?, ?, ?)"));
            int seq = 0;
            for (const ItemWeightRow& row : rows)
                tx.exec({insert.text, {row.ItemCode, row.ItemDesc, row.ItemLevel, row.Area, row.Weight, ++seq}});
        });
        return true;
    });
}

QList<ItemWeightRow> ItemWeightRow::rowsOf(const QueryResult& rows) {
    QList<ItemWeightRow> list;
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        list.append({rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2), rows.cell(r, 3), rows.cell(r, 4)});
    return list;
}

QueryResult ItemWeightStore::GetItemWeight(const QString& AreaName) const {
    return guarded("GetItemWeight", [&] {
        QString text = QStringLiteral("SELECT ItemCode, ItemDesc, ItemLevel, Area, Weight FROM tblItemWeight");
        QVariantList params;
        if (!AreaName.isEmpty()) {
            text += QStringLiteral(" WHERE Area = ?");
            params << AreaName;
        }
        // The order of saving; rows that some other writer added without one come last.
        text += QStringLiteral(" ORDER BY CASE WHEN ItemSeq IS NULL THEN 1 ELSE 0 END, ItemSeq");
        return readRows({text, params});
    });
}

bool ItemWeightStore::SaveWeightByItem(const QString& iItemCode, const QString& iArea, double iWeight) const {
    BelowZero::requireWeight(iWeight,
                             [&] { return QStringLiteral("The weight of item %1 in area %2").arg(iItemCode, iArea); });
    inTransaction([&](Transaction& tx) {
        const SqlStatement item(QStringLiteral("ItemCode = ? AND Area = ?"), {iItemCode, iArea});
        RecordLocks().rowsWhere(QStringLiteral("tblItemWeight"), item).take(tx);
        tx.exec({QStringLiteral("UPDATE tblItemWeight SET Weight = ? WHERE ") + item.text,
                 QVariantList{iWeight} + item.params});
    });
    return true;
}
