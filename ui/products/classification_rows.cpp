/*
 * Turns the entries of a classification read into the flat list of tree rows that the picker's
 * grid shows. One pass keeps the stored order; an entry gives no row, one row, or a node followed
 * by its leaf.
 */
#include "ui/products/classification_rows.h"

#include "engine/queries/classification.h"

QList<ClassificationRow> ClassificationRows(const QueryResult& result) {
    QList<ClassificationRow> rows;
    for (const ClassificationEntry& entry : ClassificationEntry::rowsOf(result)) {
        const QString digit = entry.Digit.toString().trimmed();
        const QString spd = entry.SPD.toString().trimmed();
        const ClassificationRow leaf{
            entry.SPD.toString(), {}, QStringLiteral("7"), entry.STitle.toString(), false, 7, {}, {}, entry.ID};
        if (digit == QLatin1String("7")) {
            // Level-7 entries end here: one without an SPD code gives no row, even if it has an
            // OCode.
            if (!spd.isEmpty()) {
                ClassificationRow own = leaf;
                own.coicop = entry.CCode.toString();
                rows << own;
            }
            continue;
        }
        if (entry.OCode.toString().trimmed().isEmpty())
            continue;
        ClassificationRow node{entry.OCode.toString(),
                               entry.CCode.toString(),
                               entry.Digit.toString(),
                               entry.OTitle.toString(),
                               true,
                               digit.toInt(),
                               {},
                               {},
                               {}};
        // Node first, then the leaf built above, whose COICOP code stays empty. Only these nodes
        // get notes; other nodes go in without, whatever the entry holds.
        if (digit == QLatin1String("6") && !spd.isEmpty()) {
            node.titleNote = entry.ONote.toString().trimmed();
            node.coicopNote = entry.CNote.toString().trimmed();
            rows << node << leaf;
            continue;
        }
        rows << node;
    }
    return rows;
}
