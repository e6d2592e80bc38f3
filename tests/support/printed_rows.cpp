#include "tests/support/printed_rows.h"

#include <algorithm>

namespace {

bool shows(const PrintedCell& cell, const QString& text) {
    return !cell.cut && WithoutSpaces(cell.text) == WithoutSpaces(text);
}

// How many of the row's cells the printed row shows in their columns.
qsizetype shownCells(const PrintedRow& printed, const QStringList& row) {
    qsizetype shown = 0;
    for (qsizetype c = 0; c < std::min(row.size(), printed.cells.size()); ++c)
        shown += shows(printed.cells[c], row[c]);
    return shown;
}

bool beginsWith(const PrintedRow& printed, const QStringList& row) {
    return printed.cells.size() >= row.size() && shownCells(printed, row) == row.size();
}

QString describe(const PrintedRow& printed) {
    QStringList cells;
    for (const PrintedCell& cell : printed.cells)
        cells << (cell.cut ? QStringLiteral("%1 (cut)").arg(cell.text) : cell.text);
    return QStringLiteral("page %1: [%2]").arg(printed.page + 1).arg(cells.join(QStringLiteral(" | ")));
}

}  // namespace

QString FindUnprintedRow(const PrintedPages& pdf, const QList<QStringList>& rows) {
    qsizetype from = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        qsizetype at = from;
        while (at < pdf.rows.size() && !(pdf.rows[at].cells.size() == row.size() && beginsWith(pdf.rows[at], row)))
            ++at;
        if (at < pdf.rows.size()) {
            from = at + 1;
            continue;
        }
        QString report = QStringLiteral("row %1 [%2] is not printed whole after printed row %3")
                             .arg(r)
                             .arg(row.join(QStringLiteral(" | ")))
                             .arg(from);
        qsizetype best = -1, bestShown = -1;
        for (qsizetype p = from; p < pdf.rows.size(); ++p)
            if (const qsizetype shown = shownCells(pdf.rows[p], row); shown > bestShown)
                best = p, bestShown = shown;
        if (best >= 0)
            report += QStringLiteral("; closest: ") + describe(pdf.rows[best]);
        return report;
    }
    return {};
}

QString FindUnprintedCell(const PrintedPages& pdf, const QList<QStringList>& rows, const QList<int>& labels) {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList named, others;
        for (int l : labels)
            named << rows[r].value(l);
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            if (!labels.contains(int(c)))
                others << rows[r][c];
        QList<bool> found(others.size(), false);
        const PrintedRow* near = nullptr;
        for (const PrintedRow& printed : pdf.rows) {
            if (!beginsWith(printed, named))
                continue;
            near = &printed;
            const QList<PrintedCell> rest = printed.cells.mid(named.size());
            // The printed columns are a run of the row's other columns.
            for (qsizetype first = 0; first + rest.size() <= others.size(); ++first) {
                qsizetype j = 0;
                while (j < rest.size() && shows(rest[j], others[first + j]))
                    ++j;
                if (j == rest.size())
                    std::fill(found.begin() + first, found.begin() + first + j, true);
            }
        }
        if (const qsizetype missing = found.indexOf(false); missing >= 0)
            return QStringLiteral("row %1 [%2]: \"%3\" is not printed whole in its column%4")
                .arg(r)
                .arg(rows[r].join(QStringLiteral(" | ")), others[missing])
                .arg(near ? QStringLiteral("; a printed row of its labels: ") + describe(*near) : QString());
    }
    return {};
}

int CountPrintedRow(const QList<PrintedRow>& printed, const QStringList& row) {
    return int(std::count_if(printed.begin(), printed.end(), [&](const PrintedRow& p) { return beginsWith(p, row); }));
}

QList<PrintedRow> RowsOfPage(const PrintedPages& pdf, int page) {
    QList<PrintedRow> rows;
    std::copy_if(pdf.rows.begin(), pdf.rows.end(), std::back_inserter(rows),
                 [page](const PrintedRow& row) { return row.page == page; });
    return rows;
}
