#include "platform/sheet/sheet_text.h"

#include "platform/sheet/cell_value.h"

namespace {

QString Field(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return EntryText(value);
    const QString text = value.toString();
    const bool quote = text.contains('\t') || text.contains('\n') || text.contains('\r') || text.contains('"') ||
                       !SameValue(ParseEntry(text), value);
    if (!quote)
        return text;
    return '"' + QString(text).replace('"', QStringLiteral("\"\"")) + '"';
}

}  // namespace

QString EncodeTabText(const QList<QVariantList>& rows) {
    QString out;
    for (const QVariantList& row : rows)
        AppendTabRow(out, row);
    return out;
}

void AppendTabRow(QString& out, const QVariantList& row) {
    // Trailing empty cells are not written.
    qsizetype n = row.size();
    while (n > 0 && !row.at(n - 1).isValid())
        --n;
    for (qsizetype c = 0; c < n; ++c) {
        if (c > 0)
            out += '\t';
        out += Field(row.at(c));
    }
    out += QLatin1String("\r\n");
}

QList<QVariantList> DecodeTabText(const QString& text) {
    QList<QVariantList> rows;
    DecodeTabText(text, text.size(), &rows);
    return rows;
}

bool DecodeTabText(const QString& text, qsizetype maxField, QList<QVariantList>* out) {
    QList<QVariantList>& rows = *out;
    rows.clear();
    bool tooLong = false;
    QVariantList row;
    QString field;
    bool quoted = false;    // the field started with a quote
    bool inQuotes = false;  // inside its quotes now
    bool fieldStarted = false;
    // An unquoted field is taken from the text in one piece, as long as it is: a cell of
    // a long line then takes what its text takes, not what a field grown a character at
    // a time has reserved.
    qsizetype plainStart = -1;
    auto endField = [&](qsizetype end) {
        if ((plainStart >= 0 ? end - plainStart : field.size()) > maxField) {
            tooLong = true;
            return;
        }
        if (plainStart >= 0)
            field = text.mid(plainStart, end - plainStart);
        row.append(quoted ? QVariant(field) : ParseEntry(field));
        if (quoted && field.isEmpty())
            row.last() = QVariant();
        field.clear();
        plainStart = -1;
        quoted = inQuotes = fieldStarted = false;
    };
    auto endRow = [&](qsizetype end) {
        endField(end);
        while (!row.isEmpty() && !row.last().isValid())
            row.removeLast();
        rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size() && !tooLong; ++i) {
        if (field.size() > maxField) {
            tooLong = true;  // a quoted field is refused before it has grown any further
            break;
        }
        const QChar ch = text.at(i);
        if (inQuotes) {
            if (ch == '"') {
                if (i + 1 < text.size() && text.at(i + 1) == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == '"' && !fieldStarted) {
            quoted = inQuotes = fieldStarted = true;
        } else if (ch == '\t') {
            endField(i);
        } else if (ch == '\r' || ch == '\n') {
            const qsizetype end = i;
            if (ch == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            endRow(end);
        } else {
            if (quoted)
                field += ch;  // after the closing quote
            else if (plainStart < 0)
                plainStart = i;
            fieldStarted = true;
        }
    }
    if (!tooLong && (fieldStarted || !row.isEmpty()))
        endRow(text.size());
    if (tooLong)
        rows.clear();
    return !tooLong;
}
