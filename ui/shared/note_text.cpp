/*
 * Counts a note's characters as the user sees them and brings its line breaks to one form.
 */
#include "ui/shared/note_text.h"

namespace NoteText {

int length(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The second half of a pair adds nothing, so an emoji counts one; a half standing alone
        // still counts.
        if (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        if (c == QLatin1Char('\n') && i > 0 && text.at(i - 1) == QLatin1Char('\r'))
            continue;
        ++count;
    }
    return count;
}

QString withCrLf(const QString& text) {
    QString out = text;
    // All forms become LF first; otherwise the LF within an existing CR LF would gain a second CR.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

}  // namespace NoteText
