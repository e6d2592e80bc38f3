/*
 * Compares the rows read back from a printout with the rows that should be on it, and describes
 * the first difference in words; an empty string means there is none. One check expects whole rows
 * in order beneath the headings of each page. The other is for tables too wide for a page, whose
 * rows go on over several pages with their label cells repeated. Both first refuse any word
 * printed outside the cells, then walk the pages in order, keeping count of what has been printed,
 * and at the end look for what is still missing.
 */
#include "tests/support/printed_rows.h"

#include <algorithm>

namespace {

// A cut cell never matches, even if its text reads back whole. Spaces are left out on both sides,
// so a text wrapped over two lines still equals the unwrapped one.
bool shows(const PrintedCell& cell, const QString& text) {
    return !cell.cut && WithoutSpaces(cell.text) == WithoutSpaces(text);
}

// The printed row is the row: as many cells, each showing its text.
bool isRow(const PrintedRow& printed, const QStringList& row) {
    if (printed.cells.size() != row.size())
        return false;
    for (qsizetype c = 0; c < row.size(); ++c)
        if (!shows(printed.cells[c], row[c]))
            return false;
    return true;
}

// The size is tested first because first() needs that many cells. With no labels every row
// matches.
bool beginsWith(const PrintedRow& printed, const QStringList& labels) {
    return printed.cells.size() >= labels.size() && isRow({printed.page, printed.cells.first(labels.size())}, labels);
}

// The cells show the texts from the one at "at" on.
bool showsFrom(const QList<PrintedCell>& cells, const QStringList& texts, qsizetype at) {
    if (at + cells.size() > texts.size())
        return false;
    for (qsizetype j = 0; j < cells.size(); ++j)
        if (!shows(cells[j], texts[at + j]))
            return false;
    return true;
}

// Puts a row in one form for all messages, as in [a | b].
QString listed(const QStringList& row) { return QLatin1Char('[') + row.join(QStringLiteral(" | ")) + QLatin1Char(']'); }

QString describe(const PrintedRow& printed) {
    QStringList cells;
    for (const PrintedCell& cell : printed.cells)
        cells << (cell.cut ? QStringLiteral("%1 (cut)").arg(cell.text) : cell.text);
    return QStringLiteral("page %1: %2").arg(printed.page + 1).arg(listed(cells));
}

// The words printed where no cell is, but for the title above the cells.
QString strayWords(const PrintedPages& pdf) {
    if (pdf.strays.isEmpty())
        return {};
    QStringList words;
    for (const PrintedWord& w : pdf.strays)
        words << QStringLiteral("\"%1\" on page %2").arg(w.text).arg(w.page + 1);
    return QStringLiteral("words printed in no cell: ") + words.join(QStringLiteral(", "));
}

}  // namespace

// The rows must include the headings as their first entries. With one heading H and rows A and B,
// a page of H, A followed by a page of H, B passes. A PDF that was not read has no pages, so its
// first row after the headings is reported as not printed.
QString FindMisprintedRow(const PrintedPages& pdf, const QList<QStringList>& rows, qsizetype headings) {
    if (const QString stray = strayWords(pdf); !stray.isEmpty())
        return stray;
    qsizetype next = headings;  // the next row to be printed
    for (int page = 0; page < pdf.pages; ++page) {
        const QList<PrintedRow> printed = RowsOfPage(pdf, page);
        // Every page has to begin with all the headings, a page without further rows too.
        for (qsizetype h = 0; h < headings; ++h)
            if (h >= printed.size() || !isRow(printed[h], rows[h]))
                return QStringLiteral("page %1 does not begin with heading row %2 %3%4")
                    .arg(page + 1)
                    .arg(h)
                    .arg(listed(rows[h]))
                    .arg(h < printed.size() ? QStringLiteral("; printed there: ") + describe(printed[h]) : QString());
        for (qsizetype i = headings; i < printed.size(); ++i) {
            // The expected row is tried before the search for a repeat, so two equal rows that
            // follow each other in the table are both accepted.
            if (next < rows.size() && isRow(printed[i], rows[next])) {
                ++next;
                continue;
            }
            const auto same = [&](const QStringList& row) { return isRow(printed[i], row); };
            // Searches everything printed so far, the headings included, so a heading found
            // further down a page is reported as a repeat.
            if (const auto again = std::find_if(rows.begin(), rows.begin() + next, same); again != rows.begin() + next)
                return QStringLiteral("row %1 %2 is printed again: %3")
                    .arg(again - rows.begin())
                    .arg(listed(*again), describe(printed[i]));
            // Has to come before the last message, which reads rows[next].
            if (next == rows.size())
                return QStringLiteral("a row is printed after the last: ") + describe(printed[i]);
            return QStringLiteral("row %1 %2 is not printed whole in its place; printed there: %3")
                .arg(next)
                .arg(listed(rows[next]), describe(printed[i]));
        }
    }
    if (next < rows.size())
        return QStringLiteral("row %1 %2 is not printed").arg(next).arg(listed(rows[next]));
    return {};
}

// Follows each row across pages. With column 0 as label, the row [A, 1, 2, 3, 4] may print as A,
// 1, 2 on one page and A, 3, 4 on another: its count goes from 0 to 2 to 4. The cells of a row
// must come in order, none left out and none twice.
QString FindMisprintedCell(const PrintedPages& pdf, const QList<QStringList>& rows, const QList<int>& labels,
                           qsizetype headings) {
    if (const QString stray = strayWords(pdf); !stray.isEmpty())
        return stray;
    // Each row as its labels and its other cells.
    QList<QStringList> named(rows.size()), others(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            (labels.contains(int(c)) ? named : others)[r] << rows[r][c];
    QList<qsizetype> next(rows.size(), 0);  // of each row, how many of its other cells are printed
    for (int page = 0; page < pdf.pages; ++page) {
        const QList<PrintedRow> printed = RowsOfPage(pdf, page);
        qsizetype first = -1;  // the page's first column among the others, from its heading
        for (qsizetype i = 0; i < printed.size(); ++i) {
            // The row it prints: a heading in its place, any other by its labels.
            qsizetype r = i < headings ? i : -1;
            // The first row whose labels match is taken, so the labels have to tell the rows
            // apart.
            for (qsizetype k = headings; r < 0 && k < rows.size(); ++k)
                if (beginsWith(printed[i], named[k]))
                    r = k;
            if (r < 0)
                return QStringLiteral("a printed row begins with the labels of none of the rows: ") +
                       describe(printed[i]);
            // Only a heading can fail here; any other row was chosen by this very test.
            if (!beginsWith(printed[i], named[r]))
                return QStringLiteral("page %1 does not begin with heading row %2 %3; printed there: %4")
                    .arg(page + 1)
                    .arg(r)
                    .arg(listed(rows[r]), describe(printed[i]));
            const QList<PrintedCell> rest = printed[i].cells.mid(named[r].size());
            qsizetype at = next[r];
            // With four such columns, two to a page, the headings are complete after two pages.
            // The third page then starts the next rows under the first columns again.
            if (r < headings && at == others[r].size())
                at = 0;  // the headings again, over the pages of the next rows
            const bool inPlace = showsFrom(rest, others[r], at);
            // Looks for an earlier place only when the cells do not fit the expected one, so equal
            // values in neighbouring columns are not mistaken for a repeat.
            for (qsizetype earlier = 0; !inPlace && earlier < at; ++earlier)
                if (showsFrom(rest, others[r], earlier))
                    return QStringLiteral("row %1 %2 is printed again: %3")
                        .arg(r)
                        .arg(listed(rows[r]), describe(printed[i]));
            // The page's first heading row fixes the column, and every later row of the page must
            // go on from the same one. If the heading starts at column 2 and a row has printed
            // nothing yet, that row is reported. Without headings the column stays -1 and this
            // test does not apply.
            if (first < 0)
                first = r < headings ? at : -1;
            else if (at != first)
                return QStringLiteral("row %1 %2 does not go on under the columns of its page's heading: %3")
                    .arg(r)
                    .arg(listed(rows[r]), describe(printed[i]));
            if (!inPlace) {
                // Counts the cells that do match, so that the message names the first that does
                // not. If more cells are printed than the row has left, it says "(no cell)".
                qsizetype j = 0;
                while (j < rest.size() && at + j < others[r].size() && shows(rest[j], others[r][at + j]))
                    ++j;
                return QStringLiteral("row %1 %2: \"%3\" is not printed whole in its column; printed there: %4")
                    .arg(r)
                    .arg(listed(rows[r]), others[r].value(at + j, QStringLiteral("(no cell)")), describe(printed[i]));
            }
            // Moves on by the cells this page really shows, so pages may hold different numbers of
            // columns.
            next[r] = at + rest.size();
        }
    }
    // Covers the headings too: a last set of pages that stops before the final column is reported
    // by the first text missing.
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (next[r] < others[r].size())
            return QStringLiteral("row %1 %2: \"%3\" is not printed").arg(r).arg(listed(rows[r]), others[r][next[r]]);
    return {};
}

// Keeps the order of the printout. The page counts from 0, and a page without cells gives an empty
// list.
QList<PrintedRow> RowsOfPage(const PrintedPages& pdf, int page) {
    QList<PrintedRow> rows;
    std::copy_if(pdf.rows.begin(), pdf.rows.end(), std::back_inserter(rows),
                 [page](const PrintedRow& row) { return row.page == page; });
    return rows;
}
