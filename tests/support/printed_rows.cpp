#include "tests/support/printed_rows.h"

#include "tests/support/pdf_text.h"

#include <algorithm>

namespace {

// Lines below a row's first line that a wrapped text may take.
constexpr int kWrapLines = 40;

// The printed run that starts at from: up to the next gap of two spaces, which the
// reader puts between columns.
QString runAt(const QString& line, qsizetype from) {
    const qsizetype gap = line.indexOf(QStringLiteral("  "), from);
    return line.mid(from, gap < 0 ? -1 : gap - from);
}

// The first run of the line that starts between first and last, or -1.
qsizetype runStart(const QString& line, qsizetype first, qsizetype last) {
    for (qsizetype i = std::max<qsizetype>(0, first); i <= last && i < line.size(); ++i)
        if (!line.at(i).isSpace() && (i == 0 || line.at(i - 1).isSpace()))
            return i;
    return -1;
}

// The text wrapped over lines: its first part a run on line at, which begins the text
// and starts after a space, its further parts runs of the lines below, in that column
// (a centred one a little to the right), each going on where the last stopped.
bool hasWrappedText(const QStringList& lines, qsizetype at, const QString& text) {
    const QString wanted = WithoutSpaces(text);
    const QString& line = lines[at];
    for (qsizetype p = runStart(line, 0, line.size()); p >= 0; p = runStart(line, p + 1, line.size())) {
        const QString first = runAt(line, p);
        QString got = WithoutSpaces(first);
        if (got.isEmpty() || got.size() >= wanted.size() || !wanted.startsWith(got))
            continue;
        for (qsizetype l = at + 1; l < lines.size() && l <= at + kWrapLines && got.size() < wanted.size(); ++l) {
            const qsizetype start = runStart(lines[l], p - 6, p + first.size());
            if (start < 0)
                continue;  // a line of another row's or cell's
            const QString part = WithoutSpaces(runAt(lines[l], start));
            if (!wanted.mid(got.size()).startsWith(part))
                break;
            got += part;
        }
        if (got == wanted)
            return true;
    }
    return false;
}

bool holds(const QStringList& lines, qsizetype at, const QString& text) {
    return text.isEmpty() || HasWholeText(lines[at], text) || hasWrappedText(lines, at, text);
}

// The row's texts not found on the line.
QStringList missingOn(const QStringList& lines, qsizetype at, const QStringList& row) {
    QStringList missing;
    for (const QString& text : row)
        if (!holds(lines, at, text.trimmed()))
            missing << text;
    return missing;
}

}  // namespace

QString FindUnprintedRow(const QStringList& lines, const QList<QStringList>& rows) {
    qsizetype from = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        qsizetype at = from;
        while (at < lines.size() && !missingOn(lines, at, rows[r]).isEmpty())
            ++at;
        if (at < lines.size()) {
            from = at + 1;
            continue;
        }
        // The line after the last row found that holds the most of this row's texts.
        qsizetype best = -1, bestMissing = rows[r].size() + 1;
        for (qsizetype l = from; l < lines.size(); ++l)
            if (const qsizetype m = missingOn(lines, l, rows[r]).size(); m < bestMissing)
                best = l, bestMissing = m;
        QString report = QStringLiteral("row %1 [%2] is not printed whole after line %3")
                             .arg(r)
                             .arg(rows[r].join(QStringLiteral(" | ")))
                             .arg(from);
        if (best >= 0)
            report += QStringLiteral("; closest line %1 lacks [%2]: %3")
                          .arg(best)
                          .arg(missingOn(lines, best, rows[r]).join(QStringLiteral(" | ")), lines[best]);
        return report;
    }
    return {};
}

QString FindUnprintedCell(const QStringList& lines, const QList<QStringList>& rows, const QList<int>& labels) {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList named;
        for (int l : labels)
            named << rows[r].value(l);
        QList<qsizetype> onLines;
        for (qsizetype l = 0; l < lines.size(); ++l)
            if (missingOn(lines, l, named).isEmpty())
                onLines << l;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString text = rows[r][c].trimmed();
            if (labels.contains(int(c)) || text.isEmpty())
                continue;
            if (std::none_of(onLines.begin(), onLines.end(), [&](qsizetype l) { return holds(lines, l, text); }))
                return QStringLiteral("row %1 [%2]: \"%3\" is not printed whole on any of its %4 lines%5")
                    .arg(r)
                    .arg(rows[r].join(QStringLiteral(" | ")), text)
                    .arg(onLines.size())
                    .arg(onLines.isEmpty() ? QString() : QStringLiteral(", such as: ") + lines[onLines.first()]);
        }
    }
    return {};
}

int CountPrintedRow(const QStringList& lines, const QStringList& row) {
    int count = 0;
    for (qsizetype l = 0; l < lines.size(); ++l)
        count += missingOn(lines, l, row).isEmpty();
    return count;
}
