#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// Tab-separated text, as the ".txt" files and the clipboard carry it: one line per row,
// fields apart by tabs. A text that holds a tab, a line break or a quote, or that would
// read back as something else (a number, a Boolean, an apostrophe), is quoted with its
// quotes doubled, as spreadsheet programs do; a quoted field reads back as text.
QString EncodeTabText(const QList<QVariantList>& rows);
// Appends one row as a line of EncodeTabText.
void AppendTabRow(QString& out, const QVariantList& row);
QList<QVariantList> DecodeTabText(const QString& text);

// Bounds on what a text may hold. A row's width and cells run to its last field with a
// value: empty fields after it count for nothing.
struct TabTextLimits {
    qsizetype maxField;  // characters of one field
    qint64 maxRows;
    qint64 maxColumns;
    qint64 maxCells;  // of all rows together
};
enum class TabTextRead { Whole, FieldTooLong, TooManyCells, TooManyRows, TooManyColumns };
// The same within limits. The text is walked and counted first, with no row built, and
// refused at the first field or line beyond a limit: a text too large costs no more than
// the text itself. *rows is filled only when the answer is Whole.
TabTextRead DecodeTabText(const QString& text, const TabTextLimits& limits, QList<QVariantList>* rows);
// The same, each value given to cell(row, column, value) in place of rows, from 1, along
// each row; `values` is told how many cells hold a value before the first of them comes.
TabTextRead DecodeTabText(const QString& text, const TabTextLimits& limits,
                          const std::function<void(qint64 values)>& values,
                          const std::function<void(int row, int col, const QVariant& value)>& cell);
// A text given in pieces: each call fills the next one, false after the last.
using TabTextPieces = std::function<bool(QString* piece)>;
// The same over a text read in pieces, so that a large file is never whole in memory. It
// is walked twice, to count and to read: open() gives its pieces from its start each time.
TabTextRead DecodeTabText(const std::function<TabTextPieces()>& open, const TabTextLimits& limits,
                          const std::function<void(qint64 values)>& values,
                          const std::function<void(int row, int col, const QVariant& value)>& cell);
