#include "platform/sheet/sheet_text.h"

#include "platform/sheet/cell_value.h"

#include <limits>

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

enum class WalkEnd { Done, FieldTooLong, Stopped };

// A whole text as the one piece of a walk.
auto OnePiece(const QString& text) {
    return [&text, given = false](QString* piece) mutable {
        if (given)
            return false;
        *piece = text;
        given = true;
        return true;
    };
}

// The fields of tab text in order, the text given in pieces by next(&piece) until it
// answers false: field(text, quoted) for each, a quoted field's text without its quotes
// and with its doubled quotes single, an unquoted one's a view of the piece itself where
// it lies in one; line() after each line. Either answers false to stop the walk.
template <class Next, class Field, class Line>
WalkEnd walkTabPieces(Next&& next, qsizetype maxField, Field&& field, Line&& line) {
    QString text;  // the piece walked
    QString quotedText;
    QString carried;        // an unquoted field's characters from the pieces before
    bool quoted = false;    // the field started with a quote
    bool inQuotes = false;  // inside its quotes now
    bool fieldStarted = false;
    bool lineStarted = false;  // a field of this line has ended
    bool quoteAtEnd = false;   // the piece before ended in a quote inside quotes
    bool crAtEnd = false;      // the piece before ended in a carriage return
    // An unquoted field is the piece's own characters, as long as it is.
    qsizetype plainStart = -1;
    WalkEnd end = WalkEnd::Done;
    auto endField = [&](qsizetype at) {
        QStringView view;
        if (quoted) {
            view = quotedText;
        } else if (!carried.isEmpty()) {
            if (plainStart >= 0)
                carried += QStringView(text).sliced(plainStart, at - plainStart);
            view = carried;
        } else if (plainStart >= 0) {
            view = QStringView(text).sliced(plainStart, at - plainStart);
        }
        if (view.size() > maxField) {
            end = WalkEnd::FieldTooLong;
            return false;
        }
        if (!field(view, quoted)) {
            end = WalkEnd::Stopped;
            return false;
        }
        quotedText.clear();
        carried.clear();
        plainStart = -1;
        quoted = inQuotes = fieldStarted = false;
        lineStarted = true;
        return true;
    };
    auto endLine = [&](qsizetype at) {
        if (!endField(at))
            return false;
        lineStarted = false;
        if (!line()) {
            end = WalkEnd::Stopped;
            return false;
        }
        return true;
    };
    while (next(&text)) {
        qsizetype i = 0;
        if (crAtEnd && !text.isEmpty() && text.at(0) == '\n')
            i = 1;
        crAtEnd = false;
        if (quoteAtEnd) {
            quoteAtEnd = false;
            if (!text.isEmpty() && text.at(0) == '"') {
                quotedText += '"';
                i = 1;
            } else {
                inQuotes = false;
            }
        }
        for (; i < text.size(); ++i) {
            if (quotedText.size() > maxField)
                return WalkEnd::FieldTooLong;  // a quoted field is refused before it has grown any further
            const QChar ch = text.at(i);
            if (inQuotes) {
                if (ch == '"') {
                    if (i + 1 == text.size()) {
                        quoteAtEnd = true;  // doubled or closing: the next piece tells
                    } else if (text.at(i + 1) == '"') {
                        quotedText += '"';
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    quotedText += ch;
                }
            } else if (ch == '"' && !fieldStarted) {
                quoted = inQuotes = fieldStarted = true;
            } else if (ch == '\t') {
                if (!endField(i))
                    return end;
            } else if (ch == '\r' || ch == '\n') {
                const qsizetype at = i;
                if (ch == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                    ++i;
                else if (ch == '\r' && i + 1 == text.size())
                    crAtEnd = true;
                if (!endLine(at))
                    return end;
            } else {
                if (quoted)
                    quotedText += ch;  // after the closing quote
                else if (plainStart < 0)
                    plainStart = i;
                fieldStarted = true;
            }
        }
        // An unquoted field that runs on into the next piece keeps its start.
        if (plainStart >= 0) {
            carried += QStringView(text).sliced(plainStart);
            plainStart = -1;
            if (carried.size() > maxField)
                return WalkEnd::FieldTooLong;
        }
    }
    text = QString();
    if ((fieldStarted || lineStarted) && !endLine(0))
        return end;
    return WalkEnd::Done;
}

// The same over a text given whole.
template <class Field, class Line>
WalkEnd walkTabText(const QString& text, qsizetype maxField, Field&& field, Line&& line) {
    return walkTabPieces(OnePiece(text), maxField, field, line);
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
    const qint64 any = std::numeric_limits<qint64>::max();
    DecodeTabText(text, {text.size(), any, any, any}, &rows);
    return rows;
}

TabTextRead DecodeTabText(const QString& text, const TabTextLimits& limits, QList<QVariantList>* out) {
    QList<QVariantList>& rows = *out;
    rows.clear();
    QList<QVariantList> read;
    const TabTextRead answer = DecodeTabText(text, limits, {}, [&](int row, int col, const QVariant& value) {
        while (read.size() < row)
            read.append(QVariantList());
        QVariantList& line = read[row - 1];
        line.insert(line.size(), col - 1 - line.size(), QVariant());
        line.append(value);
    });
    if (answer != TabTextRead::Whole)
        return answer;
    // Lines without a value count as rows too, the last ones among them.
    qint64 lines = 0;
    walkTabText(
        text, limits.maxField, [](QStringView, bool) { return true; },
        [&] {
            ++lines;
            return true;
        });
    while (read.size() < lines)
        read.append(QVariantList());
    rows = std::move(read);
    return TabTextRead::Whole;
}

TabTextRead DecodeTabText(const QString& text, const TabTextLimits& limits,
                          const std::function<void(qint64 values)>& values,
                          const std::function<void(int row, int col, const QVariant& value)>& cell) {
    return DecodeTabText([&] { return TabTextPieces(OnePiece(text)); }, limits, values, cell);
}

TabTextRead DecodeTabText(const std::function<TabTextPieces()>& open, const TabTextLimits& limits,
                          const std::function<void(qint64 values)>& values,
                          const std::function<void(int row, int col, const QVariant& value)>& cell) {
    qint64 cells = 0, lines = 0, column = 0, width = 0, filled = 0;
    TabTextRead beyond = TabTextRead::TooManyCells;
    const WalkEnd counted = walkTabPieces(
        open(), limits.maxField,
        [&](QStringView field, bool quoted) {
            ++column;
            if (quoted ? field.isEmpty() : IsBlankEntry(field))
                return true;
            width = column;
            ++filled;
            if (width > limits.maxColumns) {
                beyond = TabTextRead::TooManyColumns;
                return false;
            }
            return cells + width <= limits.maxCells;
        },
        [&] {
            cells += width;
            column = width = 0;
            if (++lines > limits.maxRows) {
                beyond = TabTextRead::TooManyRows;
                return false;
            }
            return true;
        });
    if (counted == WalkEnd::FieldTooLong)
        return TabTextRead::FieldTooLong;
    if (counted == WalkEnd::Stopped)
        return beyond;
    if (values)
        values(filled);

    int row = 1, col = 0;
    walkTabPieces(
        open(), limits.maxField,
        [&](QStringView field, bool quoted) {
            ++col;
            const QVariant value =
                quoted ? (field.isEmpty() ? QVariant() : QVariant(field.toString())) : ParseEntry(field.toString());
            if (value.isValid())
                cell(row, col, value);
            return true;
        },
        [&] {
            ++row;
            col = 0;
            return true;
        });
    return TabTextRead::Whole;
}
