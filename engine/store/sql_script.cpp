/*
 * Cuts script text into trimmed pieces in their script order, at GO lines or at semicolons, by
 * scanning characters without parsing the SQL.
 */
#include "engine/store/sql_script.h"

#include <QRegularExpression>

namespace SqlScript {

QStringList splitBatches(const QString& script) {
    // Only capitals match, and the optional \r lets scripts with Windows line ends split too.
    static const QRegularExpression goLine(QStringLiteral("^[ \\t]*GO[ \\t]*\\r?$"),
                                           QRegularExpression::MultilineOption);
    QStringList batches;
    for (const QString& piece : script.split(goLine)) {
        const QString batch = piece.trimmed();
        if (!batch.isEmpty())
            batches << batch;
    }
    return batches;
}

QStringList splitStatements(const QString& script) {
    QStringList statements;
    QString current;
    QChar quote;  // the open quote character, or null
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            current += c;
            // A doubled quote closes here and reopens at the next character, so the text stays
            // whole.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? script.size() : end;
            // The comment is dropped, but a line break stays so that the words around it do not
            // run together.
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement needs no closing semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

}  // namespace SqlScript
