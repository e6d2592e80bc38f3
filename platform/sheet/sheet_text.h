#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Tab-separated text, as the ".txt" files and the clipboard carry it: one line per row,
// fields apart by tabs. A text that holds a tab, a line break or a quote, or that would
// read back as something else (a number, a Boolean, an apostrophe), is quoted with its
// quotes doubled, as spreadsheet programs do; a quoted field reads back as text.
QString EncodeTabText(const QList<QVariantList>& rows);
// Appends one row as a line of EncodeTabText.
void AppendTabRow(QString& out, const QVariantList& row);
QList<QVariantList> DecodeTabText(const QString& text);
// The same with a bound on one field: false as soon as a field would be longer than
// maxField characters, and *rows is then left empty.
bool DecodeTabText(const QString& text, qsizetype maxField, QList<QVariantList>* rows);
