/*
 * Cuts a label into lines from the front, then builds the padded text from the collected lines.
 */
#include "platform/ui/tip_text.h"

#include <QStringList>

namespace {

bool IsBreak(QChar ch) { return ch == ' ' || ch == '\r' || ch == '\n' || ch == QChar(0); }

QString WithoutLeadingBlanks(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && line.at(i) == ' ')
        ++i;
    return line.mid(i);
}

}  // namespace

QString WrapTipText(const QString& label) {
    QString rest = label;
    while (rest.endsWith(' '))
        rest.chop(1);
    QStringList lines;
    while (rest.size() >= 25 && lines.size() < MaxTipLines) {
        // Without a break from here on, the search reaches the end and the whole rest becomes one
        // line, however long.
        qsizetype at = 23;  // the 24th character
        while (at < rest.size() && !IsBreak(rest.at(at)))
            ++at;
        // The break character stays at the end of the line it closes.
        const qsizetype take = at < rest.size() ? at + 1 : rest.size();
        lines << rest.left(take);
        rest.remove(0, take);
    }
    if (!rest.isEmpty() && lines.size() < MaxTipLines)
        lines << rest;
    if (lines.isEmpty())
        lines << QString();
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("  ") + WithoutLeadingBlanks(line) + QStringLiteral("  \n");
    return text;
}
