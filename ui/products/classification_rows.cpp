#include "ui/products/classification_rows.h"

namespace {

// Fields of the classification reads.
enum { fCode = 1, fDigit = 2, fTitle = 3, fTitleNote = 4, fCoicop = 5, fCoicopNote = 7, fSpd = 8, fSpdTitle = 9 };

QString text(const QueryResult& result, int field, int row) { return result.at(field, row).toString(); }

}  // namespace

QList<ClassificationRow> ClassificationRows(const QueryResult& result) {
    QList<ClassificationRow> rows;
    if (result.isEmpty())
        return rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString digit = text(result, fDigit, r).trimmed();
        const QString spd = text(result, fSpd, r).trimmed();
        const ClassificationRow leaf{
            text(result, fSpd, r), {}, QStringLiteral("7"), text(result, fSpdTitle, r), false, 7, {}, {}};
        if (digit == QLatin1String("7")) {
            if (!spd.isEmpty()) {
                ClassificationRow own = leaf;
                own.coicop = text(result, fCoicop, r);
                rows << own;
            }
            continue;
        }
        if (text(result, fCode, r).trimmed().isEmpty())
            continue;
        ClassificationRow node{text(result, fCode, r),
                               text(result, fCoicop, r),
                               text(result, fDigit, r),
                               text(result, fTitle, r),
                               true,
                               digit.toInt(),
                               {},
                               {}};
        if (digit == QLatin1String("6") && !spd.isEmpty()) {
            node.titleNote = text(result, fTitleNote, r).trimmed();
            node.coicopNote = text(result, fCoicopNote, r).trimmed();
            rows << node << leaf;
            continue;
        }
        rows << node;
    }
    return rows;
}
